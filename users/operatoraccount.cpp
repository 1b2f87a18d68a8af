/*
 * Keeps the operator's user name and password in an INI file in m_folder and checks logins against
 * it. readAccount decides on every call which account is in force: the stored one, or the built-in
 * account when the file is missing, lacks a user name, or holds no usable password. Passwords are
 * stored as PBKDF2-SHA256 keys in the form scheme:rounds:salt:key with base64 parts; a plain-text
 * password found in the file is rewritten as a key at the next good login. Each write first makes
 * the file owner-only and fails only on an access error, leaving the reason in m_lastError. A
 * second file remembers the last login as typed.
 */
#include "users/operatoraccount.h"

#include "platform/ownerfile.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>

namespace {

QByteArray deriveKey(const QString &password, const QByteArray &salt, int rounds)
{
    // The output is kKeyBytes long, the length parseKey demands of a stored key.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds,
                                              OperatorAccount::kKeyBytes);
}

// Compares in a time that does not depend on where the first difference lies.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Each byte pair is XORed and ORed into one accumulator, so the loop always runs over the full
    // length.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

// A path as the platform layer takes it: UTF-8 on Windows, the file-name encoding elsewhere.
std::string nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toUtf8().toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

struct ParsedKey
{
    bool ok = false;
    int rounds = 0;
    QByteArray salt;
    QByteArray key;
};

// Accepts only four colon-separated parts with the known scheme, a decimal round count in
// 1..kMaxKeyRounds, and non-empty strict base64 salt and key, the key exactly kKeyBytes long.
// Example: a string with five colons splits into six parts and gives ok false.
ParsedKey parseKey(const QString &stored)
{
    ParsedKey parsed;
    const QStringList parts = stored.split(QLatin1Char(':'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String(OperatorAccount::kKeyScheme))
        return parsed;
    // A round count that is not a number leaves ok false, which fails the whole parse.
    bool ok = false;
    parsed.rounds = parts.at(1).toInt(&ok, 10);
    const auto decode = [](const QString &text, QByteArray *bytes) {
        const QByteArray::FromBase64Result result =
            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        *bytes = result.decoded;
        // A base64 error or an empty result both fail.
        return bool(result) && !bytes->isEmpty();
    };
    parsed.ok = ok && parsed.rounds >= 1 && parsed.rounds <= OperatorAccount::kMaxKeyRounds
                && decode(parts.at(2), &parsed.salt) && decode(parts.at(3), &parsed.key)
                && parsed.key.size() == OperatorAccount::kKeyBytes;
    return parsed;
}

} // namespace

OperatorAccount::OperatorAccount(const QString &folder) : m_folder(folder) {}

QString OperatorAccount::filePath(const char *file) const
{
    return m_folder + QString::fromLatin1(file);
}

QString OperatorAccount::derivePasswordKey(const QString &password)
{
    QByteArray salt(kSaltBytes, '\0');
    // Fills kSaltBytes / 4 words of 32 bits, the whole salt when kSaltBytes is a multiple of four.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / int(sizeof(quint32)));
    // A new random salt on each call gives a different string for the same password;
    // matchesPasswordKey reads salt and rounds back from it.
    return QStringLiteral("%1:%2:%3:%4")
        .arg(QLatin1String(kKeyScheme))
        .arg(kKeyRounds)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(deriveKey(password, salt, kKeyRounds).toBase64()));
}

bool OperatorAccount::matchesPasswordKey(const QString &stored, const QString &password)
{
    const ParsedKey parsed = parseKey(stored);
    // A stored string that does not parse matches no password.
    return parsed.ok && sameBytes(deriveKey(password, parsed.salt, parsed.rounds), parsed.key);
}

OperatorAccount::Stored OperatorAccount::readAccount() const
{
    // The result is ignored: a folder that cannot be made shows up as a missing file.
    QDir().mkpath(m_folder);
    const QString path = filePath(kAccountFile);
    Stored builtIn;
    builtIn.userName = QString::fromLatin1(kBuiltInUserName);
    builtIn.plainPassword = QString::fromLatin1(kBuiltInPassword);
    // No file gives the built-in account with the default source; a file that fails any check
    // below gives BuiltInUnreadable instead.
    if (!QFileInfo::exists(path))
        return builtIn;
    builtIn.source = BuiltInUnreadable;

    const QSettings settings(path, QSettings::IniFormat);
    Stored stored;
    stored.source = StoredAccount;
    stored.userName = settings.value(QString::fromLatin1(kUserNameKey)).toString();
    const QString keyKey = QString::fromLatin1(kPasswordKeyKey);
    const QString plainKey = QString::fromLatin1(kPasswordKey);
    // Every write stores the user name with a password: a user name alone is a file cut short.
    // Its parse status cannot tell: Qt reports a format error only to the first reader of a file.
    if (stored.userName.isEmpty())
        return builtIn;
    // A key wins over any plain password in the same file.
    if (settings.contains(keyKey)) {
        stored.passwordKey = settings.value(keyKey).toString();
        // A damaged key would lock everyone out: the built-in account is the way back.
        if (!parseKey(stored.passwordKey).ok)
            return builtIn;
        return stored;
    }
    // Neither a key nor a plain password counts like a file cut short.
    if (!settings.contains(plainKey))
        return builtIn;
    stored.plainPassword = settings.value(plainKey).toString();
    return stored;
}

bool OperatorAccount::matches(const Stored &stored, const QString &password)
{
    // With a key, only the derived key decides; without one, the typed text must equal the plain
    // password exactly.
    if (!stored.passwordKey.isEmpty())
        return matchesPasswordKey(stored.passwordKey, password);
    return password == stored.plainPassword;
}

QString OperatorAccount::storedUserName() const
{
    return readAccount().userName;
}

OperatorAccount::Source OperatorAccount::source() const
{
    return readAccount().source;
}

// The same checks as login, with no rewrite of the file; user names compare exactly, case
// included.
OperatorAccount::LoginResult OperatorAccount::checkLogin(const QString &userName, const QString &password) const
{
    const Stored stored = readAccount();
    if (userName != stored.userName)
        return WrongUserName;
    if (!matches(stored, password))
        return WrongPassword;
    return Accepted;
}

OperatorAccount::LoginResult OperatorAccount::login(const QString &userName, const QString &password)
{
    const Stored stored = readAccount();
    if (userName != stored.userName)
        return WrongUserName;
    if (!matches(stored, password))
        return WrongPassword;
    // Only a stored plain password is upgraded; a built-in login leaves the file alone, and a
    // failed rewrite still lets the login through.
    if (stored.source == StoredAccount && stored.passwordKey.isEmpty()) {
        if (writeAccount(stored.userName, derivePasswordKey(password)))
            qDebug().noquote() << QStringLiteral("the operator password is now stored as a key");
        else
            qWarning().noquote() << QStringLiteral("the operator password stays in plain text:") << m_lastError;
    }
    return Accepted;
}

bool OperatorAccount::checkPassword(const QString &text) const
{
    return matches(readAccount(), text);
}

OperatorAccount::Credentials OperatorAccount::remembered() const
{
    QDir().mkpath(m_folder);
    // Files an older version left readable by every user are closed when the login reads them.
    for (const char *file : {kAccountFile, kRememberFile}) {
        const QString path = filePath(file);
        // Only existing files are changed, and errors are not reported here.
        if (QFileInfo(path).isFile())
            platform::makeOwnerOnlyFile(nativePath(path));
    }
    // A missing file or key reads as an empty string.
    const QSettings settings(filePath(kRememberFile), QSettings::IniFormat);
    return {settings.value(QString::fromLatin1(kUserNameKey)).toString(),
            settings.value(QString::fromLatin1(kPasswordKey)).toString()};
}

bool OperatorAccount::remember(const QString &userName, const QString &password)
{
    const QString path = filePath(kRememberFile);
    // Fails with m_lastError set when the folder or the permissions cannot be prepared.
    if (!prepareFile(path))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(kPasswordKey), password);
    settings.setValue(QString::fromLatin1(kUserNameKey), userName);
    return sync(settings, path);
}

OperatorAccount::ChangeResult OperatorAccount::changePassword(const QString &oldPassword, const QString &newPassword,
                                                              const QString &confirmPassword)
{
    const Stored stored = readAccount();
    // The old password is checked against whichever account is in force, the built-in one
    // included, and the new key keeps that account's user name.
    if (!matches(stored, oldPassword))
        return WrongOld;
    // Any new text equal to its confirmation is accepted; no other rule applies.
    if (newPassword != confirmPassword)
        return Mismatch;
    return writeAccount(stored.userName, derivePasswordKey(newPassword)) ? Changed : WriteFailed;
}

bool OperatorAccount::reset()
{
    // The built-in account is written as a stored key, so afterwards the source is StoredAccount.
    return writeAccount(QString::fromLatin1(kBuiltInUserName),
                        derivePasswordKey(QString::fromLatin1(kBuiltInPassword)));
}

bool OperatorAccount::writeAccount(const QString &userName, const QString &passwordKey)
{
    const QString path = filePath(kAccountFile);
    if (!prepareFile(path))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(kPasswordKeyKey), passwordKey);
    settings.setValue(QString::fromLatin1(kUserNameKey), userName);
    // The plain password is removed, so readAccount finds only the key form next time.
    settings.remove(QString::fromLatin1(kPasswordKey));
    return sync(settings, path);
}

bool OperatorAccount::prepareFile(const QString &path)
{
    if (!QDir().mkpath(m_folder)) {
        m_lastError = QStringLiteral("the folder %1 cannot be made").arg(m_folder);
        qWarning().noquote() << path << QStringLiteral("not written:") << m_lastError;
        return false;
    }
    // Before anything is written, and kept by the rewrite, which takes over the permissions.
    std::string error;
    if (!platform::makeOwnerOnlyFile(nativePath(path), &error)) {
        // The platform layer's message is read in the local 8-bit encoding.
        m_lastError = QString::fromLocal8Bit(error.c_str());
        qWarning().noquote() << path << QStringLiteral("not written:") << m_lastError;
        return false;
    }
    return true;
}

bool OperatorAccount::sync(QSettings &settings, const QString &path)
{
    // sync writes the changes now, so status() reports on this write.
    settings.sync();
    // A file that did not parse keeps its FormatError after a good write: only access counts.
    if (settings.status() == QSettings::AccessError) {
        m_lastError = QStringLiteral("%1 cannot be written").arg(path);
        qWarning().noquote() << path << QStringLiteral("not written: access denied");
        return false;
    }
    // A good write clears the earlier error, so lastError only ever describes the latest write.
    m_lastError.clear();
    return true;
}

QString OperatorAccount::messageTitle()
{
    return tr("提示");
}

QString OperatorAccount::changeMessage(ChangeResult result)
{
    switch (result) {
    case Changed:
        return tr("密码更新成功");
    case WrongOld:
        return tr("原密码输入错误");
    case Mismatch:
        return tr("两次输入的密码不同");
    // WriteFailed, and any value outside the enum, reach the save-failed message below.
    case WriteFailed:
        break;
    }
    return tr("密码保存失败，请检查配置文件夹");
}

QString OperatorAccount::resetMessage(bool done)
{
    return done ? tr("密码重置成功") : tr("密码重置失败，请检查配置文件夹");
}
