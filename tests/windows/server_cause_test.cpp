// The failure messages of the windows when the local server said why it
// failed: the first line stays, the server's cause replaces the guessed
// reasons; a plain connection failure keeps the guessed reasons.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "service/texts.h"
#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_work_dir.h"
#include "windows/main_menu_window.h"
#include "windows/settings_window.h"
#include "windows/texts.h"

namespace brontal {
namespace {

// An error document laid out as the local server writes it.
std::string Body(const char* code, int status, const char* message) {
  return std::string("{\n  \"status\": \"error\",\n  \"status_code\": \"") + code +
         "\",\n  \"error\": {\n    \"code\": " + std::to_string(status) + ",\n    \"message\": \"" + message +
         "\"\n  }\n}\n";
}

constexpr const char* kRefreshFirstLine = "Не удалось обновить статистику!";
constexpr const char* kClanFirstLine = "Не удалось загрузить состав клана!";

class ServerCauseTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    limits.Set("BRONTAL_CONNECT_SECONDS", "2");
    limits.Set("BRONTAL_STALL_SECONDS", "5");
    // Every request gets the answer the case sets.
    service.server().Get(".*", [this](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "application/json; charset=utf-8");
    });
    limits.Set("BRONTAL_API_HOST", service.Start());
    test::WriteBytes(kPlayerListFile, "");
    AppendListRecord(kPlayerListFile, "abc", "100");
    test::WriteBytes(kClanListFile, "");
    AppendListRecord(kClanListFile, "clan", "500");
    WriteAllSettings({"0", "0", "0", "0", "abc", "clan", "0"});
    menu = std::make_unique<MainMenuWindow>();
    menu->show();
    Settle();
  }
  void TearDown() override {
    menu.reset();
    WorkDirTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // The player button, whose first opening refreshes: its one message.
  std::string PlayerMessage() {
    messages.clear();
    menu->img2Click();
    Settle();
    return messages.empty() ? "" : messages[0];
  }
  std::string ClanMessage() {
    messages.clear();
    menu->img8Click();
    Settle();
    return messages.empty() ? "" : messages[0];
  }

  test::ScopedEnv limits;
  test::HttpTestServer service;
  std::unique_ptr<MainMenuWindow> menu;
  int status = 200;
  std::string body;
};

TEST_F(ServerCauseTest, EachCauseTheServerNamesReplacesTheGuessedReasons) {
  const std::string lead = texts::kCauseLead;
  const struct {
    int status;
    std::string body;
    std::string cause;  // "" : the guessed reasons stay
  } cases[] = {
      {502,
       Body("UPSTREAM_ERROR", 502, "account/info: upstream error 407 INVALID_APPLICATION_ID (field application_id)"),
       texts::kCauseInvalidApplicationId},
      {502, Body("UPSTREAM_ERROR", 502, "account/info: upstream error 407 APPLICATION_IS_BLOCKED"),
       texts::kCauseApplicationBlocked},
      {404, Body("ACCOUNT_NOT_FOUND", 404, "no such account, or its statistics are hidden"),
       texts::kCauseAccountNotFound},
      {503, Body("UPSTREAM_RATE_LIMITED", 503, "account/info: request limit exceeded after 4 tries"),
       texts::kCauseRateLimited},
      {502, Body("UPSTREAM_UNREACHABLE", 502, "account/info: Couldn't connect to server"),
       texts::kCauseUpstreamUnreachable},
      {502, Body("UPSTREAM_TIMEOUT", 502, "account/info: no whole reply within 10000 ms"),
       texts::kCauseUpstreamUnreachable},
      {502, Body("UPSTREAM_UNAVAILABLE", 502, "account/info: source not available after 4 tries"),
       texts::kCauseUpstreamUnreachable},
      // A cause the program has no words for: the server's own, with its code.
      {502, Body("UPSTREAM_MALFORMED", 502, "account/info: the reply is not the API's JSON"),
       "локальный сервер статистики ответил ошибкой 502 (UPSTREAM_MALFORMED):\n\raccount/info: the reply is not the "
       "API's JSON"},
      // Bodies that name no cause keep the guessed reasons.
      {404, Body("NOT_FOUND", 404, "not found"), ""},
      {500, "<html>Internal Server Error</html>", ""},
      {502, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    status = c.status;
    body = c.body;
    EXPECT_EQ(PlayerMessage(), c.cause.empty() ? texts::kRefreshFailed : kRefreshFirstLine + lead + c.cause);
    menu->show();
    Settle();
  }
}

TEST_F(ServerCauseTest, TheClanButtonAndTheSearchNameTheCauseToo) {
  status = 502;
  body = Body("UPSTREAM_ERROR", 502, "clans/info: upstream error 407 INVALID_APPLICATION_ID");
  EXPECT_EQ(ClanMessage(), kClanFirstLine + std::string(texts::kCauseLead) + texts::kCauseInvalidApplicationId);
  SettingsWindow settings(nullptr);
  settings.show();
  Settle();
  messages.clear();
  auto* edit = settings.findChild<QLineEdit*>(QStringLiteral("txt1"));
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, QStringLiteral("somebody"));
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], texts::kSearchFailed + std::string(texts::kCauseLead) + texts::kCauseInvalidApplicationId);
  // The list still says it found nothing.
  EXPECT_EQ(settings.findChild<QComboBox*>(QStringLiteral("cbb4"))->currentText(), QStringLiteral("НЕ НАЙДЕНО!"));
  // A search the server answered names no stale cause.
  status = 200;
  body = "{\n  \"status\": \"ok\"\n}\n";
  messages.clear();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ServerCauseTest, APlainConnectionFailureKeepsTheGuessedReasons) {
  // First a cause, then no server at all: the last download decides.
  status = 502;
  body = Body("UPSTREAM_ERROR", 502, "upstream error 407 INVALID_APPLICATION_ID");
  EXPECT_NE(PlayerMessage(), texts::kRefreshFailed);
  menu->show();
  Settle();
  limits.Set("BRONTAL_API_HOST", "127.0.0.1:1");
  EXPECT_EQ(PlayerMessage(), texts::kRefreshFailed);
  menu->show();
  Settle();
  const std::string clan = ClanMessage();
  EXPECT_EQ(clan.rfind(std::string(kClanFirstLine) + "\n\rВозможные причины:", 0), 0u) << clan;
  EXPECT_NE(clan.find("3. Не отвечает локальный сервер статистики"), std::string::npos) << clan;
}

}  // namespace
}  // namespace brontal
