// Per-user preferences through QSettings in the user's configuration folder.
#include "pricing/user_preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace pricing {

namespace {

// Trimmed and upper-cased, so " demo" and "DEMO" read and write the same group.
QString upperCased(const std::string& user) { return QString::fromStdString(user).trimmed().toUpper(); }

}  // namespace

UserPreferences::UserPreferences(std::string databaseUser) : m_group(std::move(databaseUser)) {
  // "/" and "\" would open subgroups: a user name never holds them, but keep
  // the group one level whatever arrives.
  QString group = upperCased(m_group);
  group.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
  // An empty or all-blank user becomes the group "_", so keys never land at the file's top level.
  m_group = (group.isEmpty() ? QStringLiteral("_") : group).toStdString();
}

std::string UserPreferences::filePath() const {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // The path is rebuilt on each call, and each read and write opens the file anew, so a value
  // written elsewhere is seen on the next read.
  return QDir(folder).filePath(QStringLiteral("precificacao/preferencias.ini")).toStdString();
}

std::optional<std::string> UserPreferences::value(const std::string& key) const {
  const QSettings settings(QString::fromStdString(filePath()), QSettings::IniFormat);
  const QVariant stored = settings.value(QString::fromStdString(m_group + "/" + key));
  // A key never written gives nullopt, while a stored empty text comes back as "".
  if (!stored.isValid()) return std::nullopt;
  return stored.toString().toStdString();
}

void UserPreferences::setValue(const std::string& key, const std::string& value) {
  const QString path = QString::fromStdString(filePath());
  // Creates the "precificacao" folder on the first write; an existing folder is left as it is.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSettings settings(path, QSettings::IniFormat);
  settings.setValue(QString::fromStdString(m_group + "/" + key), QString::fromStdString(value));
  settings.sync();
  // The status is checked after sync, so a failed write throws here instead of being lost when
  // settings goes out of scope.
  if (settings.status() != QSettings::NoError) {
    throw PreferencesError("Não foi possível guardar as preferências do usuário em " + filePath() + ".");
  }
}

}  // namespace pricing
