// Opening the pricing screen for the host: the 3-hour server-clock rule, the
// modal showing (checked, destroyed afterwards), the modeless showing (never
// checked, kept alive) and the screen remembered in F_PrecificacaoProdutos.
#include "pricing/screen_opening.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include "base/clock.h"
#include "dataaccess/errors.h"
#include "oracompat/connection.h"
#include "pricing/pricing_screen.h"
#include "pricing_screen_database.h"
#include "session/scripted_user_interface.h"

namespace pricing {
namespace {

// Clock values count days, so one minute is 1/1440 of a day.
constexpr double kMinute = 1.0 / 1440.0;

struct ClockCase {
  const char* label;
  double serverMinusLocalMinutes;
  bool accepted;
};

class ClockRule : public ::testing::TestWithParam<ClockCase> {};

// The three-hour limit is inclusive in both directions. Exactly 180 minutes passes, but 181
// minutes, or 180 plus one second, fails.
TEST_P(ClockRule, AtMostThreeHoursApart) {
  const double local = testing::kNow;
  const double server = local + GetParam().serverMinusLocalMinutes * kMinute;
  EXPECT_EQ(serverClockAcceptable(server, local), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockRule,
                         ::testing::Values(ClockCase{"Same", 0, true}, ClockCase{"Ahead2h59", 179, true},
                                           ClockCase{"Behind2h59", -179, true}, ClockCase{"AheadExactly3h", 180, true},
                                           ClockCase{"BehindExactly3h", -180, true},
                                           ClockCase{"Ahead3h01", 181, false}, ClockCase{"Behind3h01", -181, false},
                                           ClockCase{"AheadOneSecondTooMany", 180 + 1.0 / 60, false},
                                           ClockCase{"ADayBehind", -1440, false}),
                         [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.label); });

class ScreenOpening : public ::testing::Test {
 protected:
  ScreenOpening() = default;
  // Deletes the screens handed to the adopter. A QPointer to a screen already destroyed reads as
  // null, and deleting null does nothing.
  ~ScreenOpening() override {
    for (QWidget* screen : adopted) delete screen;
  }

  // The computer's clock stays at kNow; the server's moves.
  void clocksApart(double serverMinusLocalMinutes) {
    // Only the server's clock, read through the embedded connection, moves. The computer's clock
    // stays at kNow through localClock.
    database.connection().embeddedConnection()->setClock(
        std::make_shared<base::ManualClock>(testing::kNow + serverMinusLocalMinutes * kMinute));
  }

  // Opens a screen modally; while it runs, notes whether it is shown and closes it.
  bool openModal() {
    // shown stays false when no screen exists by the time the timer fires, as when the clock rule
    // refuses it.
    bool shown = false;
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (F_PrecificacaoProdutos != nullptr) {
        shown = F_PrecificacaoProdutos->isVisible();
        maximised = F_PrecificacaoProdutos->windowState().testFlag(Qt::WindowMaximized);
        F_PrecificacaoProdutos->reject();
      }
    });
    // The timer is started before openPricingScreen(true) because that call blocks in the modal
    // loop. The zero-delay shot fires inside that loop, and reject() ends it.
    closer.start(0);
    openPricingScreen(true);
    return shown;
  }

  // Passed to openPricingScreen, which hands each screen it creates to this owner. Keeping screens
  // in QPointer lets the destructor skip ones already gone.
  std::function<void(QWidget*)> adopter() {
    return [this](QWidget* screen) { adopted.emplace_back(screen); };
  }

  testing::ScreenSession database;
  base::ScopedLocalClock localClock{std::make_shared<base::ManualClock>(testing::kNow)};
  session::ScopedScriptedUserInterface ui;
  std::vector<QPointer<QWidget>> adopted;
  // Set inside the timer, since the window state can only be read while the modal screen is
  // running.
  bool maximised = false;
};

struct ModalCase {
  const char* label;
  double serverMinusLocalMinutes;
  bool shown;
};

class ModalOpening : public ScreenOpening, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(ModalOpening, ShownOnlyWhenTheClocksAgreeAndDestroyedAfterwards) {
  clocksApart(GetParam().serverMinusLocalMinutes);
  EXPECT_EQ(openModal(), GetParam().shown);
  // F_PrecificacaoProdutos is null after a modal opening whether the screen was shown or refused.
  EXPECT_TRUE(F_PrecificacaoProdutos.isNull()) << "the modal screen is destroyed, shown or not";
  if (GetParam().shown) {
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(ui.texts().empty());
  } else {
    EXPECT_EQ(ui.texts(), std::vector<std::string>{kTextoRelogioDiferente});
    EXPECT_EQ(ui.shown[0].icon, session::MessageIcon::Warning);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ModalOpening,
                         ::testing::Values(ModalCase{"ServerAhead2h59", 179, true},
                                           ModalCase{"ServerBehind3h01", -181, false},
                                           ModalCase{"ServerAhead3h01", 181, false}),
                         [](const ::testing::TestParamInfo<ModalCase>& info) { return std::string(info.param.label); });

// A server a whole day behind still opens modelessly, so the clock rule does not apply to modeless
// screens. Each call creates a new screen and passes it to the adopter.
TEST_F(ScreenOpening, ModelessOpensWhateverTheClocksAndStaysAlive) {
  clocksApart(-1440);
  openPricingScreen(false, adopter());
  QPointer<TF_PrecificacaoProdutos> first = F_PrecificacaoProdutos;
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(ui.texts().empty());

  openPricingScreen(false, adopter());
  EXPECT_NE(F_PrecificacaoProdutos.data(), first.data()) << "a new screen each call";
  first->close();
  QApplication::processEvents();
  // processEvents runs any deferred deletion, so a surviving pointer shows that close() did not
  // destroy the screen.
  EXPECT_FALSE(first.isNull()) << "closing only hides a modeless screen";
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(adopted.size(), 2u);
}

TEST_F(ScreenOpening, ServerClockFailureIsRaisedBeforeShowing) {
  for (bool modal : {true, false}) {
    // The fault is raised when the connection reads SYSDATE. The database error reaches the caller
    // in both modes, and the screen is left created but hidden.
    database.connection().embeddedConnection()->injectFault(
        "SYSDATE", 1, oracompat::Error(3113, "ORA-03113: end-of-file on channel"));
    EXPECT_THROW(openPricingScreen(modal, adopter()), dataaccess::DatabaseError);
    ASSERT_FALSE(F_PrecificacaoProdutos.isNull()) << "the screen stays, hidden, with its owner";
    EXPECT_FALSE(F_PrecificacaoProdutos->isVisible());
  }
}

}  // namespace
}  // namespace pricing

// Widget tests need the shared QApplication, so main goes through runWidgetTests and not the
// default gtest main.
int main(int argc, char** argv) { return pricing::testing::runWidgetTests(argc, argv); }
