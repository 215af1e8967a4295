// The one QApplication a widget test binary needs, created on first use with
// the offscreen platform when no other platform was chosen.
#pragma once

class QApplication;

namespace pricing::testing {

QApplication& testApplication();

}  // namespace pricing::testing
