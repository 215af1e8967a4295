// Pictures of the bottom bar's buttons under the worksheet: the desktop's
// icon theme where it has a fitting icon, else a picture drawn here, so the
// bar reads the same on a machine without any icon theme.
//
//   button->setIcon(pricing::barIcon(pricing::BarIcon::ExportToExcel));
#pragma once

#include <QIcon>

namespace pricing {

enum class BarIcon { SelectAll, SelectNone, InvertSelection, Expand, Collapse, ExportToExcel };

// The theme's icon, or the drawn one when the theme lacks it.
QIcon barIcon(BarIcon kind);
// The drawn picture alone.
QIcon drawnBarIcon(BarIcon kind);

}  // namespace pricing
