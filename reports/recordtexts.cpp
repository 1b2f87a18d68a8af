#include "reports/recordtexts.h"

namespace {

// One text in both languages; the aliases are other English spellings stored by older saves.
struct TextPair
{
    const char *chinese;
    const char *english;
    const char *alias;
    const char *olderAlias = nullptr;
};

// The English texts are those a save in English stores, so a record saved in one language reads
// in the other; the two drive modes and the older English spellings would otherwise stay as saved.
const TextPair kModes[] = {
    {"主动", "Active", nullptr},
    {"被动", "Passive", nullptr},
    {"主被动", "Passive & Active", "Passive& Active", "Passive&Active"},
    {"等速", "Isokinetic", nullptr},
    {"助力", "Assisted", nullptr},
    {"上肢带下肢", "Upper Limb Drives Lower", nullptr},
    {"下肢带上肢", "Lower Limb Drives Upper", nullptr},
};

const TextPair kBodies[] = {
    {"水平上肢", "Upper limb (horizontal)", "Horizontal Limb"},
    {"下肢", "Lower Limb", nullptr},
    {"上下肢", "Upper and Lower", nullptr},
    {"垂直上肢", "Upper limb (vertical)", "Vertical Limb"},
};

template<size_t N>
QString translated(const TextPair (&pairs)[N], const QString &stored, bool english)
{
    for (const TextPair &pair : pairs) {
        const bool chinese = stored == QString::fromUtf8(pair.chinese);
        const bool inEnglish = stored == QLatin1String(pair.english)
                               || (pair.alias && stored == QLatin1String(pair.alias))
                               || (pair.olderAlias && stored == QLatin1String(pair.olderAlias));
        if (chinese || inEnglish)
            return english ? QString::fromLatin1(pair.english) : QString::fromUtf8(pair.chinese);
    }
    return stored;
}

} // namespace

QString RecordTexts::modeText(const QString &stored, bool english)
{
    return translated(kModes, stored, english);
}

QString RecordTexts::bodyText(const QString &stored, bool english)
{
    return translated(kBodies, stored, english);
}

QString RecordTexts::minutesSeconds(int seconds)
{
    const int shown = qMax(0, seconds);
    return QStringLiteral("%1:%2").arg(shown / 60).arg(shown % 60, 2, 10, QLatin1Char('0'));
}

QString RecordTexts::durationText(const QVariant &reportSeconds, int recordMinutes)
{
    if (!reportSeconds.isNull())
        return minutesSeconds(reportSeconds.toInt());
    return tr("%1 分钟").arg(recordMinutes);
}
