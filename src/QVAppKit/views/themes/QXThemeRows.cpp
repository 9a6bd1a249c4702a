// The rows of the appearance preference tables: which stored settings each row edits, the rows read from
// the theme, and the edited rows written back, reverted or reset.

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXUITheme.h"

#include "platform/foundation/LocalizedString.h"

#include <QIcon>

namespace {

// One row: its key and label and the stored keys it edits (empty where the row has no such setting).
struct RowSettings {
    QString rowKey;
    // Kept in English and translated each time the rows are read. It is decoded as Latin-1, so
    // other characters would come out wrong.
    const char* label;
    // Also the stem of two more stored keys, which `revertSettingToDefault` forms by adding "Name"
    // and "Size".
    QString fontKey;
    QString colorKey;
    // The path and flag keys go together: a row has both or neither, and the code that reads the
    // rows tests the path alone.
    QString pathKey;
    QString flagKey;
};

// The order here is the order of the rows that `fontSettings` returns.
const QList<RowSettings>& fontRows()
{
    // Built on the first call and constant from then on, which lets `rowSettingsForKey` hand out
    // pointers into it.
    static const QList<RowSettings> rows {
        { QXThemeIndexCardTitleKey, "Index Card Heading Font", QXThemeIndexCardTitleFontKey, QXThemeIndexCardTitleColorKey, {}, {} },
        { QXThemeIndexCardSummaryKey, "Index Card Summary Font", QXThemeIndexCardSummaryFontKey, QXThemeIndexCardSummaryColorKey, {}, {} },
        { QXThemeOutlineHeadingKey, "Outline View Heading Font", QXThemeOutlineHeadingFontKey, QXThemeOutlineHeadingColorKey, {}, {} },
        { QXThemeOutlineSummaryKey, "Outline View Summary Font", QXThemeOutlineSummaryFontKey, QXThemeOutlineSummaryColorKey, {}, {} },
        { QXThemeImageTitleKey, "Image Title Font", QXThemeImageTitleFontKey, QXThemeImageTitleColorKey, {}, {} },
    };
    return rows;
}

const QList<RowSettings>& backgroundRows()
{
    // Rows come in two shapes: colour with picture path and flag, or colour alone, as for the
    // outline and full-screen text rows.
    static const QList<RowSettings> rows {
        { QXThemePaperKey, "Paper", {}, QXThemePaperColorKey, QXThemePaperImagePathKey, QXThemePaperShouldUseImageKey },
        { QXThemeFullScreenPaperKey, "Paper (Full-Screen Mode)", {}, QXThemeFullScreenPaperColorKey, QXThemeFullScreenPaperImagePathKey,
            QXThemeFullScreenPaperShouldUseImageKey },
        { QXThemePageBackgroundKey, "Page Background", {}, QXThemePageBackgroundColorKey, QXThemePageBackgroundImagePathKey,
            QXThemePageBackgroundShouldUseImageKey },
        { QXThemeFullScreenPageBackgroundKey, "Page Background (Full-Screen Mode)", {}, QXThemeFullScreenPageBackgroundColorKey,
            QXThemeFullScreenPageBackgroundImagePathKey, QXThemeFullScreenPageBackgroundShouldUseImageKey },
        { QXThemeCollageBackgroundKey, "Collage Background", {}, QXThemeCollageBackgroundColorKey, QXThemeCollageBackgroundImagePathKey,
            QXThemeCollageBackgroundShouldUseImageKey },
        { QXThemeImageBackgroundKey, "Image Background", {}, QXThemeImageBackgroundColorKey, QXThemeImageBackgroundImagePathKey,
            QXThemeImageBackgroundShouldUseImageKey },
        { QXThemeOutlineBackgroundColorKey, "Outline Background", {}, QXThemeOutlineBackgroundColorKey, {}, {} },
        { QXThemeOutlineGridColorKey, "Outline Grid", {}, QXThemeOutlineGridColorKey, {}, {} },
        { QXThemeStoryboardBackgroundKey, "Storyboard Background", {}, QXThemeStoryboardBackgroundColorKey,
            QXThemeStoryboardBackgroundImagePathKey, QXThemeStoryboardBackgroundShouldUseImageKey },
        { QXThemeFullScreenTextKey, "Text (Full Screen)", {}, QXThemeFullScreenTextColorKey, {}, {} },
    };
    return rows;
}

const QList<RowSettings>& iconRows()
{
    // These rows carry no stored keys because the row key is itself the key the icon name is
    // stored under.
    static const QList<RowSettings> rows {
        { QXThemeTextFileWithOutlineImageNameKey, "Text File with Outlining Enabled", {}, {}, {}, {} },
        { QXThemeTextFileImageNameKey, "Text File", {}, {}, {}, {} },
    };
    return rows;
}

const RowSettings* rowSettingsForKey(const QString& key)
{
    if (key.isEmpty())
        return nullptr;
    // Searches the three tables in turn. The result points into a static table, so it stays valid
    // and must not be freed.
    for (const QList<RowSettings>* table : { &fontRows(), &backgroundRows(), &iconRows() })
        for (const RowSettings& row : *table)
            if (row.rowKey == key)
                return &row;
    return nullptr;
}

// An icon row is known by what it lacks. A new row with neither font nor colour would be taken for
// one, and its row key would be written as a setting.
bool isIconRow(const RowSettings& row) { return row.fontKey.isEmpty() && row.colorKey.isEmpty(); }

} // namespace

QList<QXThemeSettingRow> QXTheme::fontSettings() const
{
    QList<QXThemeSettingRow> rows;
    for (const RowSettings& settings : fontRows()) {
        QXThemeSettingRow row;
        row.displayName = qv::localizedString(QString::fromLatin1(settings.label));
        row.key = settings.rowKey;
        row.font = fontOrDefault(settings.fontKey);
        // A stored colour is passed on as it is. The default is converted to a calibrated RGB
        // colour when nothing is stored.
        row.color = colorForKey(settings.colorKey);
        if (!row.color)
            row.color = qv::Color::colorWithQColor(colorOrDefault(settings.colorKey), qv::Color::Space::CalibratedRGB);
        rows.append(row);
    }
    return rows;
}

QList<QXThemeSettingRow> QXTheme::backgroundsSettings() const
{
    QList<QXThemeSettingRow> rows;
    for (const RowSettings& settings : backgroundRows()) {
        QXThemeSettingRow row;
        row.displayName = qv::localizedString(QString::fromLatin1(settings.label));
        row.key = settings.rowKey;
        // The default may be invalid, and then the row keeps no colour. `updateColorForSetting`
        // ignores such a row, so handing it back unchanged writes nothing.
        if (qv::RefPtr<qv::Color> stored = colorForKey(settings.colorKey))
            row.color = stored;
        else if (const QColor fallback = colorOrDefault(settings.colorKey); fallback.isValid())
            row.color = qv::Color::colorWithQColor(fallback, qv::Color::Space::CalibratedRGB);
        // For rows without a picture the flag stays unset, which differs from false: unset means
        // there is no such choice, false means the picture is off.
        if (!settings.pathKey.isEmpty()) {
            row.path = imagePathOrDefault(settings.pathKey);
            row.shouldUseImage = flag(settings.flagKey);
        }
        rows.append(row);
    }
    return rows;
}

QList<QXThemeSettingRow> QXTheme::iconsSettings() const
{
    QList<QXThemeSettingRow> rows;
    for (const RowSettings& settings : iconRows()) {
        QXThemeSettingRow row;
        row.displayName = qv::localizedString(QString::fromLatin1(settings.label));
        row.key = settings.rowKey;
        // One key is tested and the other row takes the second branch, so a third icon row would
        // need a case of its own here.
        row.name = settings.rowKey == QXThemeTextFileImageNameKey ? textFileImageName() : textFileWithOutlineImageName();
        row.image = QXUITheme::imageOfTextFileIcon(row.name).pixmap(32).toImage();
        rows.append(row);
    }
    return rows;
}

void QXTheme::updateFontForSetting(const QXThemeSettingRow& row)
{
    const RowSettings* settings = rowSettingsForKey(row.key);
    // A row from another table, an unknown key or a missing font is passed over without a notice,
    // so a caller may send a row that has no font.
    if (!settings || settings->fontKey.isEmpty() || !row.font)
        return;
    writeFont(settings->fontKey, row.font.get());
}

void QXTheme::updateColorForSetting(const QXThemeSettingRow& row)
{
    const RowSettings* settings = rowSettingsForKey(row.key);
    if (!settings || settings->colorKey.isEmpty() || !row.color)
        return;
    setColorForKey(row.color.get(), settings->colorKey);
    // Announced after the colour is set, so listeners read the new value, and under the stored
    // key, not the row key.
    notifyKeyChanged(settings->colorKey);
}

void QXTheme::updateImagePathForSetting(const QXThemeSettingRow& row)
{
    const RowSettings* settings = rowSettingsForKey(row.key);
    // An empty path is not turned away, unlike a missing font or colour: it is passed on to be
    // written.
    if (!settings || settings->pathKey.isEmpty())
        return;
    writeImagePath(settings->pathKey, row.path);
}

void QXTheme::updateShouldUseImageForSetting(const QXThemeSettingRow& row)
{
    const RowSettings* settings = rowSettingsForKey(row.key);
    if (!settings || settings->flagKey.isEmpty())
        return;
    // An unset flag is written as false.
    writeFlag(settings->flagKey, row.shouldUseImage.value_or(false));
}

void QXTheme::updateImageNameForSetting(const QXThemeSettingRow& row)
{
    const RowSettings* settings = rowSettingsForKey(row.key);
    // Keeps an icon name from being stored under a font or background row key, which is not a
    // stored setting.
    if (!settings || !isIconRow(*settings))
        return;
    writeString(settings->rowKey, row.name);
}

void QXTheme::revertSettingToDefault(const QXThemeSettingRow& row)
{
    const RowSettings* settings = rowSettingsForKey(row.key);
    if (!settings)
        return;
    // The order of the tests matters. Picture rows have a colour too, so testing the colour first
    // would leave their path and flag behind. For the image title row the keys are
    // "imageTitleFont", "imageTitleFontName", "imageTitleFontSize" and "imageTitleColor".
    QStringList keys;
    if (!settings->fontKey.isEmpty())
        keys = { settings->fontKey, settings->fontKey + QStringLiteral("Name"), settings->fontKey + QStringLiteral("Size"), settings->colorKey };
    else if (!settings->pathKey.isEmpty())
        keys = { settings->colorKey, settings->pathKey, settings->flagKey };
    else if (!settings->colorKey.isEmpty())
        keys = { settings->colorKey };
    else
        keys = { settings->rowKey };
    // Values are removed and not overwritten, so later reads fall back to the defaults. A notice
    // goes out per key: four for a font row, three for a picture row, one for the others. During
    // the first notice the later keys are still stored.
    for (const QString& key : keys) {
        m_settings.remove(key);
        // The companion catalogue and colour names go with the value, so they do not outlive the
        // colour they describe. They get no notice of their own.
        m_settings.remove(catalogNameKeyForKey(key));
        m_settings.remove(colorNameKeyForKey(key));
        notifyKeyChanged(key);
    }
}

void QXTheme::revertToDefault()
{
    // Taken before the settings are replaced, so that the name survives the reset.
    const QString name = displayName();
    // Everything but the display name is dropped, including settings that no row shows, such as
    // the appearance keys.
    m_settings = qv::ValueDictionary { { QXThemeDisplayNameKey, name } };
    // A single notice covers the whole reset, in contrast to the notice per key when one row is
    // reverted.
    notifyKeyChanged(QXThemeAllKeysChangedKey);
}
