#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class QSettings;

// The one operator account and the remembered login, kept in two ini files readable by their
// owner only. The password is stored as a salted PBKDF2 key; a plain password left by an older
// version is still accepted and replaced by a key at the next correct login. When no account is
// stored (no file, an unreadable one, a file without a user name, or one cut short before its
// password), the built-in account is in force, so empty fields never let anyone in and a
// forgotten password always has a way back.
class OperatorAccount
{
    Q_DECLARE_TR_FUNCTIONS(OperatorAccount)
public:
    static constexpr const char *kFolder = "./DependFile/conf/";
    static constexpr const char *kAccountFile = "IDconf.ini";
    static constexpr const char *kRememberFile = "remberIDconf.ini";
    static constexpr const char *kUserNameKey = "userName";
    // The plain password of older files (and of the remember file).
    static constexpr const char *kPasswordKey = "password";
    // "pbkdf2-sha256:ROUNDS:SALT:KEY", salt and key in Base64.
    static constexpr const char *kPasswordKeyKey = "passwordKey";
    static constexpr const char *kKeyScheme = "pbkdf2-sha256";
    static constexpr int kKeyRounds = 100000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kKeyBytes = 32;
    // A stored key asking for more rounds than this is taken as damaged, not worked through.
    static constexpr int kMaxKeyRounds = 2000000;
    static constexpr const char *kBuiltInUserName = "zenk";
    static constexpr const char *kBuiltInPassword = "482915";

    enum ChangeResult { Changed, WrongOld, Mismatch, WriteFailed };
    enum LoginResult { Accepted, WrongUserName, WrongPassword };
    // Where the account in force comes from.
    enum Source { StoredAccount, BuiltInNoFile, BuiltInUnreadable };

    struct Credentials
    {
        QString userName;
        QString password;
    };

    // folder ends with a slash; the product's is kFolder, relative to the working folder.
    explicit OperatorAccount(const QString &folder = QString::fromLatin1(kFolder));

    QString storedUserName() const;
    Source source() const;
    // The user name is checked first: a wrong one says nothing about the password.
    LoginResult checkLogin(const QString &userName, const QString &password) const;
    // checkLogin(); an accepted plain password is then stored as a key.
    LoginResult login(const QString &userName, const QString &password);
    // For the torque dialog: the text is the password in force.
    bool checkPassword(const QString &text) const;

    // What the login form is filled with; empty texts when nothing was remembered. Both files
    // are made their owner's alone on the way.
    Credentials remembered() const;
    bool remember(const QString &userName, const QString &password);

    // An empty new password is accepted. The user name in force is written with it, so that a
    // change made under the built-in account holds.
    ChangeResult changePassword(const QString &oldPassword, const QString &newPassword, const QString &confirmPassword);
    // Writes the built-in account; no question asked.
    bool reset();

    // Why the last write failed, for the log.
    QString lastError() const { return m_lastError; }

    // The stored form of a password under a fresh random salt.
    static QString derivePasswordKey(const QString &password);
    // Whether password gives the stored form; false for a form that does not parse.
    static bool matchesPasswordKey(const QString &stored, const QString &password);

    // The texts the settings page shows: WrongOld under originalPasswordTips_Label, Mismatch
    // under confirmPasswordTips_Label, Changed and WriteFailed in a warning box titled
    // messageTitle() with one OK button; the reset's outcome likewise in a box.
    static QString messageTitle();
    static QString changeMessage(ChangeResult result);
    static QString resetMessage(bool done);

private:
    struct Stored
    {
        Source source = BuiltInNoFile;
        QString userName;
        QString passwordKey; // the stored key, or empty for a plain password
        QString plainPassword;
    };

    Stored readAccount() const;
    static bool matches(const Stored &stored, const QString &password);
    bool writeAccount(const QString &userName, const QString &passwordKey);
    // Opens the file for writing as its owner's alone; false (m_lastError set) when it cannot be.
    bool prepareFile(const QString &path);
    bool sync(QSettings &settings, const QString &path);
    QString filePath(const char *file) const;

    QString m_folder;
    QString m_lastError;
};
