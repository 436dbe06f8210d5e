/*
 * Serves the version check and a made-up program download, whose bytes are built once at
 * registration and then shared by the answers.
 */
#include "standin/update_scripts.h"

#include "core/version.h"
#include "standin/standin.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

QByteArray sampleReleaseProgram()
{
    // e_ident: magic, class (1 = 32-bit, 2 = 64-bit), little-endian, version 1; then an executable's type.
    QByteArray program("\x7f"
                       "ELF",
                       4);
    program += char(sizeof(void*) == 8 ? 2 : 1);
    program += char(1);
    program += char(1);
    program += QByteArray(9, '\0');
    // The explicit length is needed because the bytes include zeros, at which a plain C string
    // would end.
    program += QByteArray("\x02\x00\x3e\x00", 4);
    // Fills up to 6000 bytes in total, header included, with the same pattern on each run.
    for (int i = 0; program.size() < 6000; ++i)
        program += char((i * 31 + 7) & 0xFF);
    return program;
}

void registerUpdateScripts(StandIn& service)
{
    service.answer(u"/viewerversion.php"_s, [](const JournalEntry&) {
        return Reply{200, QByteArray(kProgramVersion) + '\n', "text/plain; charset=UTF-8"};
    });
    const QByteArray program = sampleReleaseProgram();
    service.answer(u"/hydrovale/hydrovaleviewer.exe"_s, [program](const JournalEntry&) {
        return Reply{200, program, "application/octet-stream"};
    });
}

} // namespace ovira::standin
