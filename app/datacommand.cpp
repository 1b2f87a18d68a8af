/*
 * Runs the data jobs from the command line when argv[1] asks for one, and returns nothing
 * otherwise, so the normal start can go on. A job builds its own QCoreApplication and applies the
 * stored language so that messages are translated. A backup goes straight to backupTo. A restore
 * first takes the instance marker, then checks the copy, then asks for the operator password, and
 * only then calls restoreFrom.
 */
#include "app/datacommand.h"

#include "app/databackup.h"
#include "app/languagemanager.h"
#include "app/startup.h"
#include "platform/consolepassword.h"
#include "platform/instancemarker.h"
#include "users/operatoraccount.h"

#include <QDir>
#include <QTextStream>

#include <cstring>

namespace {
constexpr char kBackupOption[] = "--backup";
constexpr char kRestoreOption[] = "--restore";

void say(const QString &text, bool error = false)
{
    QTextStream(error ? stderr : stdout) << text << '\n';
}
} // namespace

std::optional<int> DataCommand::run(int argc, char *argv[])
{
    // The raw argv is checked before any QCoreApplication exists, so a normal start builds none
    // here.
    if (argc < 2 || (std::strcmp(argv[1], kBackupOption) != 0 && std::strcmp(argv[1], kRestoreOption) != 0))
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rotaflex"));
    LanguageManager::getInstance()->showLanguage(
        static_cast<E_LANGUAGE>(LanguageManager::getInstance()->getLanguage()));
    const QStringList arguments = QCoreApplication::arguments();
    // Exactly the program, the option and a non-empty folder are accepted.
    if (arguments.size() != 3 || arguments.at(2).isEmpty()) {
        say(tr("用法：rotaflex --backup 目标文件夹，或 rotaflex --restore 备份文件夹"), true);
        return Usage;
    }
    const QString folder = arguments.at(2);
    const DataBackup backup;

    if (arguments.at(1) == QLatin1String(kBackupOption)) {
        const DataBackup::Result result = backup.backupTo(folder);
        if (!result.ok) {
            say(tr("备份失败：%1").arg(result.problem), true);
            return Failed;
        }
        say(tr("备份完成：%1").arg(QDir::toNativeSeparators(result.folder)));
        return Done;
    }

    // The running copy holds the database open: it must not be replaced under it, and no copy may
    // start while it is.
    platform::InstanceMarker marker(Startup::kInstanceKey);
    if (marker.acquire() == platform::InstanceMarker::Result::HeldByLiveCopy) {
        say(tr("程序正在运行，请先退出程序再恢复数据"), true);
        return Failed;
    }
    QString problem;
    // The copy is checked before the prompt, so a bad folder fails without asking for a password.
    if (!DataBackup::check(folder, &problem)) {
        say(tr("恢复失败：%1").arg(problem), true);
        return Failed;
    }
    // The prompt goes to stderr, which leaves stdout for the result message alone.
    QTextStream(stderr) << tr("请输入操作员密码：") << Qt::flush;
    std::string password;
    if (!platform::readConsolePassword(&password)
        || !OperatorAccount().checkPassword(QString::fromLocal8Bit(password.c_str()))) {
        say(tr("密码错误，未恢复任何数据"), true);
        return Failed;
    }
    const DataBackup::Result result = backup.restoreFrom(folder);
    if (!result.ok) {
        say(tr("恢复失败：%1").arg(result.problem), true);
        return Failed;
    }
    say(tr("恢复完成，被替换的文件保存在 %1").arg(QDir::toNativeSeparators(result.folder)));
    return Done;
}
