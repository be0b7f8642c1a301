// SPDX-License-Identifier: GPL-3.0-or-later
// The window's controls as the window description expects them: panels with
// bevels and alignment, labels that fit their text, static text, borderless edits that
// take only what the log's code page can hold, radio buttons that can be cleared,
// OK-kind bitmap buttons and an image that takes its picture's size. Every setter
// can be called from a .ui <property>. Where panels go, which control is a tab
// stop and what Enter presses are decided by TForm.
#pragma once

#include "platform/graphics/picture.h"
#include "platform/vcl/fonts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <span>
#include <string>

// Lets a .ui give a control's font by character height in pixels, after its
// family and style: <property name="fontPixelSize"><number>19</number></property>.
template <class Base> class TControl : public Base {
public:
    using Base::Base;
    // Hides QWidget::setFont so that the faces a .ui names but the machine lacks
    // reach Qt as their installed substitutes: Qt never searches for them.
    void setFont(const QFont& font) { Base::setFont(WithInstalledFaces(font)); }
    void setFontPixelSize(int pixels) {
        QFont f = Base::font();
        f.setPixelSize(pixels);
        setFont(f);
    }
};

class TPanel : public TControl<QFrame> {
    Q_OBJECT
public:
    enum TAlign { alNone, alClient, alBottom };
    Q_ENUM(TAlign)
    enum TBevelCut { bvNone, bvLowered, bvRaised };
    Q_ENUM(TBevelCut)

    explicit TPanel(QWidget* parent = nullptr);

    // Changing the alignment re-arranges the form's panels.
    void setAlign(TAlign align);
    TAlign Align() const { return align_; }
    void setBevelOuter(TBevelCut cut);
    void setBevelInner(TBevelCut cut);
    TBevelCut BevelOuter() const { return outer_; }
    TBevelCut BevelInner() const { return inner_; }

protected:
    bool event(QEvent* event) override;

private:
    void ShowBevels();

    TAlign align_ = alNone;
    TBevelCut outer_ = bvRaised;
    TBevelCut inner_ = bvNone;
};

class TLabel : public TControl<QLabel> {
    Q_OBJECT
public:
    enum TTextLayout { tlTop, tlCenter, tlBottom };
    Q_ENUM(TTextLayout)

    explicit TLabel(QWidget* parent = nullptr);

    // Hides QLabel::setText so that every text change resizes the label (and
    // renames it, see setAccessibleCaption).
    void setText(const QString& text);
    // For a label that shows a value named by another label beside it: its
    // accessible name becomes the caption, a blank and its text, and follows
    // every text change, so that a screen reader reads "caption value".
    void setAccessibleCaption(const QString& caption);
    // Where the line sits in the label's box; with the box fitted to the text
    // this matters only for a label made taller on purpose.
    void setLayout(TTextLayout layout);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Fits the box to one line of the text at once when the label is on the
    // screen, else when it shows.
    void FitToText();
    void Fit();
    void NameAfterCaption();

    QString accessibleCaption_;
    bool fitPending_ = false;
};

// Fixed-size block of centred, word-wrapped lines starting at the top; never
// takes the focus.
class TStaticText : public TControl<QLabel> {
    Q_OBJECT
public:
    explicit TStaticText(QWidget* parent = nullptr);
};

// Borderless single-line edit, 20 pixels high whatever its font. It refuses any
// change that would put a control character (CR, LF, TAB, NUL...) or a character
// outside Windows-1251 into the text: a typed key is dropped, a paste holding
// such a character is refused whole. setMaxLength counts characters; a longer
// paste is cut at the limit.
class TEdit : public TControl<QLineEdit> {
    Q_OBJECT
public:
    static constexpr int kHeight = 20;
    explicit TEdit(QWidget* parent = nullptr);

protected:
    // Qt's menu, in Russian (see EnsureQtTranslation).
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// Radio button whose caption is clipped at its right edge. The buttons of one
// parent form one exclusive group; a radio button is a tab stop only while
// checked (TForm applies that rule).
class TRadioButton : public TControl<QRadioButton> {
    Q_OBJECT
public:
    explicit TRadioButton(QWidget* parent = nullptr);
    // Unlike QRadioButton::setChecked, SetChecked(false) also unchecks the
    // checked button of an exclusive group. Fires no handler.
    void SetChecked(bool checked);
};

// Push button with an optional kind. Kind OK brings the caption "OK" when none is
// set, a green check-mark glyph left of the caption and the default-button role
// (Enter presses it, see TForm). A later caption change keeps all of that.
class TBitBtn : public TControl<QPushButton> {
    Q_OBJECT
public:
    enum TBitBtnKind { bkCustom, bkOK };
    Q_ENUM(TBitBtnKind)

    explicit TBitBtn(QWidget* parent = nullptr);
    void setKind(TBitBtnKind kind);
    TBitBtnKind Kind() const { return kind_; }
    bool IsDefault() const { return kind_ == bkOK; }

signals:
    // Raised on click, Space or Enter, through Guarded.
    void OnClick();

private:
    TBitBtnKind kind_ = bkCustom;
};

class TImage;

// What TImage::Picture() hands out: the image's picture, loaded through the image
// so that the image takes the new size and repaints.
class TImagePicture {
public:
    // Replaces the picture only on success; else throws and keeps it.
    void LoadFromFile(const std::string& path);
    void LoadFromBytes(const std::string& extension, std::span<const std::uint8_t> bytes);
    const QImage& Image() const;
    int Width() const;
    int Height() const;

private:
    friend class TImage;
    explicit TImagePicture(TImage& owner) : owner_(owner) {}
    TImage& owner_;
};

// Shows its picture unscaled at its top-left corner and takes the size of every
// picture it receives that has a width and a height, keeping its left and top.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    TImagePicture Picture() { return TImagePicture(*this); }
    const TPicture& CurrentPicture() const { return picture_; }
    void LoadFromFile(const std::string& path);
    void LoadFromBytes(const std::string& extension, std::span<const std::uint8_t> bytes);
    // For a .ui: loads a picture kept as a Qt resource (":/task1.jpg"); the
    // extension of the name picks the format. Throws when the resource is missing.
    void setPictureResource(const QString& resourcePath);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TImagePicture;
    void AdoptPicture();
    TPicture picture_;
};
