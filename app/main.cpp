#include "app/datacommand.h"
#include "app/startup.h"
#include "platform/ownerfile.h"

#include <QtGlobal>

int main(int argc, char *argv[])
{
    // The pictures are compiled into the static core library, which the linker would drop.
    Q_INIT_RESOURCE(resources);
    // --backup DIR and --restore DIR run without a window and end.
    if (const auto code = DataCommand::run(argc, argv))
        return *code;
    // The database holds patients' data: a new one starts as an empty file that only its owner
    // may open (SQLite takes it for a new database and gives its journals the same mode), and one
    // left open to every user is closed. Without its folder nothing is made: start-up reports it.
    platform::makeOwnerOnlyFile(Startup::kDatabaseFile);
    return Startup::run(argc, argv);
}
