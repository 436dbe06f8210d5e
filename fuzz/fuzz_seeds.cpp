// Writes a small seed corpus from the stand-in's replies into the folder given: a farm of a few
// fields (recommendations, rain) and one day of a graph reply. The sign-in seeds are kept by hand.

#include "standin/graph_reply.h"
#include "standin/recommendation_scripts.h"
#include "standin/sample_data.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace ovira::standin;

namespace {

bool write(const QDir& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const SampleData sample = SampleData::generate();
    // Three fields of the first farm keep the seeds small.
    Farm farm = sample.farms.front();
    farm.fields = farm.fields.mid(0, 3);
    RecommendationOptions options;
    options.today = QDate(2026, 6, 25);
    bool ok = write(folder, QStringLiteral("recommendations.json"), recommendationsReply(farm, options));
    ok &= write(folder, QStringLiteral("rain.json"), rainReply(farm, options));
    ok &=
        write(folder, QStringLiteral("graph.json"),
              graphReply(farm.fields.front(), 1, SampleData::defaultSeed, QDateTime(QDate(2026, 6, 30), QTime(23, 0))));
    GraphReplyShape odd;
    odd.hours = 30;
    odd.end = QDateTime(QDate(2026, 6, 30), QTime(23, 0));
    odd.agentNotesFirst = odd.commentsAbsent = odd.oddPhotos = odd.etoGaps = true;
    ok &= write(folder, QStringLiteral("graph_odd.json"), graphReply(farm.fields.front(), odd));
    return ok ? 0 : 1;
}
