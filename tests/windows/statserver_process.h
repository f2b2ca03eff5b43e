#pragma once
// The real brontal-statserver as a child process for the window tests: started
// on a free port with its clock stopped (so only /_sim/advance changes the
// world), its address read from its "listening on" line.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brontal::test {

inline std::string StatServerPath() { return std::string(BRONTAL_BINARY_DIR) + "/statserver/brontal-statserver"; }

class StatServerProcess {
 public:
  explicit StatServerProcess(const QStringList& extra = {}) {
    QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--battles-per-minute"),
                     QStringLiteral("0")};
    args << extra;
    process_.setProgram(QString::fromStdString(StatServerPath()));
    process_.setArguments(args);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    if (!process_.waitForStarted(5000)) return;
    QByteArray out;
    while (!out.contains('\n') && process_.waitForReadyRead(5000)) out += process_.readAllStandardOutput();
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    const QByteArray prefix = "listening on ";
    if (line.startsWith(prefix)) hostPort_ = line.mid(prefix.size()).toStdString();
  }
  ~StatServerProcess() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
      }
    }
  }
  StatServerProcess(const StatServerProcess&) = delete;
  StatServerProcess& operator=(const StatServerProcess&) = delete;

  bool ok() const { return !hostPort_.empty(); }
  const std::string& hostPort() const { return hostPort_; }
  int port() const { return std::stoi(hostPort_.substr(hostPort_.rfind(':') + 1)); }

 private:
  QProcess process_;
  std::string hostPort_;
};

// Sets environment variables for a test and restores them afterwards.
class ScopedEnv {
 public:
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace brontal::test
