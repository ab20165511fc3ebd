// The activity view's link to the recordings: which hits have one, double-click plays it, "Next
// hit" moves on; and Config > Audio keeps the stream password out of sight.
#include "ManualClock.h"
#include "ScriptedPrompter.h"
#include "Settings.h"
#include "activity/ActivityHitsModel.h"
#include "activity/ActivityWindow.h"
#include "audio/AudioConfigDialog.h"
#include "audio/OpusFileWriter.h"
#include "audio/RecordingPlayer.h"
#include "audio/Recordings.h"
#include "logging/ActivityLogWriter.h"
#include "state/Switches.h"
#include "store/LocalDatabase.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Day {
    QTemporaryDir dir;
    Switches switches;
    ManualClock clock{QDate(2026, 12, 7), QTime(14, 0, 0)};
    ActivityLogWriter writer{dir.path(), switches, clock, QLocale(QStringLiteral("en_US"))};
    ScriptedPrompter prompter;
    LocalDatabase db{LocalDatabase::pathForAppFolder(dir.path()), prompter};
    Recordings recordings{dir.path(), db};

    Day() { switches.setScanLogging(true); }
    void scan(const QTime& at, const QString& chan) {
        clock.set(clock.date(), at);
        writer.writeScanLog(chan, QStringLiteral("154.2500"), {}, QStringLiteral("NFM"), QStringLiteral("CITY PD"),
                            QStringLiteral("DISPATCH"));
    }
    // A real two-second recording of a channel that started at this time.
    Recording record(const QTime& at, int channel) {
        Recording r;
        r.start = QDateTime(clock.date(), at);
        r.channel = channel;
        r.frequencyHz = 154250000;
        r.channelName = QStringLiteral("CITY PD");
        r.file = QStringLiteral("RECORDINGS/2026-12-07/%1-CH%2.opus")
                     .arg(at.toString("HHmmss"))
                     .arg(channel, 3, 10, QLatin1Char('0'));
        const QString path = QDir(dir.path()).filePath(r.file);
        QDir().mkpath(QFileInfo(path).path());
        OpusFileWriter writer;
        writer.open(path, 16000, {});
        const QVector<qint16> silence(32000);
        writer.write(silence.constData(), int(silence.size()));
        writer.finish();
        r.durationMs = writer.durationMs();
        recordings.add(r);
        return r;
    }
};

} // namespace

class TestRecordingsView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hitsWithARecording_areMarkedAndPlayInOrder() {
        Day day;
        day.scan(QTime(14, 3, 13), "12");
        day.scan(QTime(14, 5, 0), "7"); // no recording
        day.scan(QTime(14, 9, 41), "12");
        day.scan(QTime(14, 30, 0), "12"); // the recording at 14:09 is long over
        const Recording first = day.record(QTime(14, 3, 12), 12);
        const Recording second = day.record(QTime(14, 9, 40), 12);
        day.record(QTime(14, 5, 0), 8); // another channel at the time of the unrecorded hit

        ActivityWindow window(day.dir.path(), day.clock.date());
        QSignalSpy shown(&window, &ActivityWindow::dayShown);
        window.showRecordings(day.recordings);
        QTRY_COMPARE(shown.size(), 1);
        auto* view = window.findChild<QTableView*>("tblHits");
        QStringList marks;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            marks << view->model()->index(row, ActivityHitsModel::Recorded).data().toString();
        QCOMPARE(marks, QStringList({"\u25B6 2.0 s", "", "\u25B6 2.0 s", ""}));

        auto* player = window.findChild<RecordingPlayer*>();
        auto* next = player->findChild<QPushButton*>("btnNextRecording");
        // A hit without a recording plays nothing.
        Q_EMIT view->doubleClicked(view->model()->index(1, 0));
        QVERIFY(player->currentFile().isEmpty());
        Q_EMIT view->doubleClicked(view->model()->index(0, 0));
        QCOMPARE(player->currentFile(), day.recordings.absolutePath(first));
        QVERIFY(next->isEnabled());
        next->click();
        QCOMPARE(player->currentFile(), day.recordings.absolutePath(second));
        QVERIFY(!next->isEnabled());
    }

    void audioDialog_keepsThePasswordInItsOwnField() {
        QTemporaryDir dir;
        Settings settings("Test", dir.filePath("settings.ini"));
        settings.setStreamUrl("icecast://source:s3cret@feeds.example.net:8000/county.mp3");
        AudioConfigDialog dialog(settings);
        auto* url = dialog.findChild<QLineEdit*>("tbStreamUrl");
        auto* password = dialog.findChild<QLineEdit*>("tbStreamPassword");
        QCOMPARE(url->text(), "icecast://source@feeds.example.net:8000/county.mp3");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        url->setText("icecast://source@feeds.example.net:8010/county.mp3");
        dialog.save();
        QCOMPARE(settings.streamUrl(), "icecast://source:s3cret@feeds.example.net:8010/county.mp3");
    }
};

QTEST_MAIN(TestRecordingsView)
#include "test_recordingsview.moc"
