// SPDX-License-Identifier: GPL-3.0-or-later
// What every control and the form take from a window description beyond Qt's
// own properties: the font as the description names it, and its character
// height in pixels. Which faces stand in for missing ones is fonts.h's business;
// each control's own look and behaviour is its class's.
#pragma once

#include "platform/vcl/fonts.h"

#include <QFont>

template <class Base> class TControl : public Base {
public:
    using Base::Base;
    // For a .ui: <property name="designFont"><font>...</font></property>. The
    // faces it names but the machine lacks reach Qt as their installed
    // substitutes, since Qt never searches for them.
    void setDesignFont(const QFont& font) { Base::setFont(WithInstalledFaces(font)); }
    // For a .ui, after designFont: the character height in pixels,
    // <property name="fontPixelSize"><number>19</number></property>.
    void setFontPixelSize(int pixels) {
        QFont f = Base::font();
        f.setPixelSize(pixels);
        setDesignFont(f);
    }
};
