// What assistive technology is told about the controls beyond Qt's defaults:
// the form is a window, a panel a grouping of controls and an image a graphic. Names come from
// the window description (accessibleName, a label's buddy, TLabel's
// accessibleCaption) or, for buttons and texts, from the captions themselves.
#pragma once

// Registers the roles with Qt's accessibility; TApplication calls it once.
void InstallAccessibleRoles();
