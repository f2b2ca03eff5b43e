// The test helper that puts every seam and program-wide value back: a test
// that changes them all leaves nothing behind.
#include "tests/support/scoped_program_state.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <string>
#include <typeinfo>

#include "platform/locale_text.h"
#include "platform/message.h"
#include "platform/shell.h"
#include "platform/wait.h"
#include "service/state.h"
#include "store/roster.h"
#include "windows/chart_export.h"
#include "windows/chart_opener.h"
#include "windows/clan_window.h"
#include "windows/handler_guard.h"

namespace brontal {
namespace {

// Changes the program's seams and shared values inside a ScopedProgramState scope, then checks
// that the earlier ones are back. A setter hands back what was installed before, so the checks
// read a seam by setting it once more. The waiter and the message presenter are replaced before
// the scope, which tells putting back the earlier one from resetting to a default.
TEST(ScopedProgramState, PutsBackEverySeamAndTheProgramState) {
  const QLocale localeBefore = CurrentLocale();
  int outerMessages = 0;
  // The waiter from before the scope is told apart by its type.
  const auto outerWaiter = [](WaitCompletion&) {};
  const Waiter programWaiter = SetWaiter(outerWaiter);
  SetMessagePresenter([&](std::string_view) { ++outerMessages; });
  const ChartOpener linkedChart = test::Peek(SetChartOpener);
  // The scope sets the opener to null, so with a null one here the check at the end could not
  // notice a missing restore.
  ASSERT_NE(linkedChart, nullptr);  // the chart window's code is linked here
  {
    test::ScopedProgramState scope;
    SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
    SetClock([] { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); });
    SetMessagePresenter([](std::string_view) {});
    SetUrlOpener([](const std::string&) {});
    SetWaiter([](WaitCompletion&) {});
    SetErrorBoxPresenter([](const QString&) {});
    SetQuitter([] {});
    SetMemberPicker([](int) { return 0; });
    SetChartOpener(nullptr);
    SetSavePathAsker([](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
    SetRosterReadObserver([](const ClanId&) {});
    CurrentPlayer() = {"p", "1"};
    CurrentClan() = {"c", "2"};
    PeriodStart.battles = 5;
    PeriodEnd.battles = 6;
    PlayerState().playerId = AccountId("7");
    ClanState().currentMember = "8";
    NewVersionShown() = true;
  }
  EXPECT_EQ(CurrentLocale(), localeBefore);
  // The running clock has no fixed value to compare with, so it is enough that the date set inside
  // the scope is gone.
  EXPECT_NE(Now().date(), QDate(2000, 1, 1));
  ShowError("x");
  EXPECT_EQ(outerMessages, 1);  // the presenter from before the scope
  EXPECT_FALSE(SetUrlOpener(nullptr));
  // Function objects cannot be compared with each other, but each lambda has its own type. The
  // same call puts the program's waiter back.
  EXPECT_EQ(SetWaiter(programWaiter).target_type(), typeid(outerWaiter));
  EXPECT_FALSE(SetErrorBoxPresenter(nullptr));
  EXPECT_FALSE(SetQuitter(nullptr));
  EXPECT_FALSE(SetMemberPicker(nullptr));
  EXPECT_EQ(SetChartOpener(linkedChart), linkedChart);
  EXPECT_FALSE(SetSavePathAsker(nullptr));
  EXPECT_FALSE(SetRosterReadObserver(nullptr));
  EXPECT_EQ(CurrentPlayer(), TListRecord{});
  EXPECT_EQ(CurrentClan(), TListRecord{});
  EXPECT_EQ(PeriodStart, TStatRecord{});
  EXPECT_EQ(PeriodEnd, TStatRecord{});
  EXPECT_FALSE(PlayerState().playerId);
  EXPECT_TRUE(ClanState().currentMember.empty());
  EXPECT_FALSE(NewVersionShown());
  // The presenter holds a reference to a local counter, so it must be removed before the test
  // returns.
  SetMessagePresenter(nullptr);
}

}  // namespace
}  // namespace brontal
