// The activity window: a day's chart, lists and hits, the monitor's hits joining them, the hits that have a
// recording (double-click plays it, "Next hit" moves on); and Config > Audio keeps the stream password out of sight.
#include "ManualClock.h"
#include "MonitorRig.h"
#include "ScriptedPrompter.h"
#include "Settings.h"
#include "activity/ActivityChartWidget.h"
#include "activity/ActivityHitsModel.h"
#include "activity/ActivityWindow.h"
#include "audio/AudioConfigDialog.h"
#include "audio/OpusFileWriter.h"
#include "audio/RecordingPlayer.h"
#include "audio/Recordings.h"
#include "logging/ActivityLogWriter.h"
#include "monitor/Monitor.h"
#include "state/Switches.h"
#include "store/LocalDatabase.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A data folder whose logs are written by the real writer (on 15 February 2001 unless told), in a 12-hour locale.
struct Day {
    QTemporaryDir dir;
    Switches switches;
    ManualClock clock;
    ActivityLogWriter writer{dir.path(), switches, clock, QLocale(QStringLiteral("en_US"))};

    explicit Day(const QDate& date = QDate(2001, 2, 15))
        : clock(date, QTime(15, 4, 5)) {
        switches.setScanLogging(true);
        switches.setTrunkLogging(true);
    }
    void scan(const QTime& at, const QString& chan) {
        clock.set(clock.date(), at);
        writer.writeScanLog(chan, QStringLiteral("154.2500"), {}, QStringLiteral("NFM"), QStringLiteral("CITY PD"),
                            QStringLiteral("DISPATCH"));
    }
    void trunk(const QTime& at, const QString& id) {
        clock.set(clock.date(), at);
        writer.writeTrunkLog(id, QStringLiteral("Type II"), QStringLiteral("NFM"), {}, {});
    }
};

// A day whose recordings are kept in the data folder's database.
struct RecordedDay : Day {
    RecordedDay()
        : Day(QDate(2026, 12, 7)) {}
    ScriptedPrompter prompter;
    LocalDatabase db{LocalDatabase::pathForAppFolder(dir.path()), prompter};
    Recordings recordings{dir.path(), db};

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

// "9:trunk 15:scan": the hours whose slot of the grabbed chart holds a log's colour.
QString barsDrawn(ActivityChartWidget* chart) {
    const QImage image = chart->grab().toImage();
    QStringList out;
    for (int hour = 0; hour < ActivitySummary::kHours; ++hour) {
        const QRect slot = chart->hourRect(hour);
        for (const ActivityLogKind log : {ActivityLogKind::Scan, ActivityLogKind::Search, ActivityLogKind::Trunk}) {
            bool found = false;
            for (int y = slot.top(); y <= slot.bottom() && !found; ++y)
                found = QColor(image.pixel(slot.center().x(), y)) == ActivityChartWidget::colour(log);
            if (found)
                out << QStringLiteral("%1:%2").arg(hour).arg(ActivityHit::title(log).toLower());
        }
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestActivityWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fixtureDay_chartListsAndCount_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("bars");
        QTest::addColumn<QString>("busiestChannel");
        QTest::addColumn<QString>("unreadable");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<bool>("axis");
        QTest::newRow("busy day") << QDate(2001, 2, 15) << "9:trunk 15:scan"
                                  << "12"
                                  << "1 line could not be read"
                                  << QStringList{"Channels: 2 (3 hits)", "Frequencies: 0 (0 hits)",
                                                 "Talkgroups: 1 (1 hit)"}
                                  << true;
        QTest::newRow("empty day") << QDate(2001, 2, 14) << ""
                                   << ""
                                   << ""
                                   << QStringList{"Channels: 0 (0 hits)", "Frequencies: 0 (0 hits)",
                                                  "Talkgroups: 0 (0 hits)"}
                                   << false;
    }

    void fixtureDay_chartListsAndCount() {
        QFETCH(QDate, date);
        Day day;
        day.trunk(QTime(9, 15, 0), QStringLiteral("2416"));
        day.scan(QTime(15, 4, 5), QStringLiteral("12"));
        day.scan(QTime(15, 40, 0), QStringLiteral("12"));
        day.scan(QTime(15, 50, 0), QStringLiteral("7"));
        QFile scanLog(day.dir.filePath(QStringLiteral("LOGS/SCAN/20010215.log")));
        QVERIFY(scanLog.open(QIODevice::Append));
        scanLog.write("12,154.2500,3:4\r\n");
        scanLog.close();

        ActivityWindow window(day.dir.path(), date);
        QSignalSpy shown(&window, &ActivityWindow::dayShown);
        window.show();
        QVERIFY(shown.wait(5000));
        auto* chart = window.findChild<ActivityChartWidget*>();
        QTEST(barsDrawn(chart), "bars");
        auto* channels = window.findChild<QTableWidget*>(QStringLiteral("tblBusiestScan"));
        QTEST(channels->rowCount() ? channels->item(0, 1)->text() : QString(), "busiestChannel");
        QTEST(window.findChild<QLabel*>(QStringLiteral("lblUnreadable"))->text(), "unreadable");
        if (window.summary().hits() == 0)
            QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblTotals"))->text(),
                     QStringLiteral("No hits logged on this day."));
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabBusiest"));
        QStringList tabTexts;
        for (int i = 0; i < tabs->count(); ++i)
            tabTexts << tabs->tabText(i);
        QTEST(tabTexts, "tabs");
        // An empty day draws no axis at all, only its sentence.
        const QImage image = chart->grab().toImage();
        int inked = 0;
        const QRect plot = chart->hourRect(0).united(chart->hourRect(ActivitySummary::kHours - 1));
        for (int x = plot.left(); x <= plot.right(); ++x)
            inked += qGray(image.pixel(x, plot.bottom())) < 128 ? 1 : 0;
        QTEST(inked > plot.width() / 2, "axis");

        // At its first size every column of the hit list shows without scrolling sideways, and says what it holds.
        auto* hits = window.findChild<QTableView*>(QStringLiteral("tblHits"));
        QTRY_COMPARE(hits->horizontalScrollBar()->maximum(), 0);
        for (int c = 0; c < hits->model()->columnCount(); ++c)
            QVERIFY(!hits->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    }

    // The monitor's hits of the day shown join the rows as they end: a trunked call at noon after the
    // logged morning stop; a stop on the next day does not.
    void monitorHits_appearForTheDayShownAsTheyEnd() {
        Day day;
        day.scan(QTime(8, 0, 0), QStringLiteral("12"));
        MonitorContextRig rig;
        rig.clock.set(day.clock.date(), QTime(12, 0, 0));
        Monitor monitor(rig.ctx);
        const auto feed = [&](qint64 ms, quint8 mode, const QString& line) {
            rig.clock.advanceMs(ms);
            rig.state.gMode = mode;
            rig.state.gReply = line;
            monitor.parser().parseReply();
            monitor.publish();
        };
        ActivityWindow window(day.dir.path(), day.clock.date());
        window.follow(monitor);
        QSignalSpy shown(&window, &ActivityWindow::dayShown);
        QVERIFY(shown.wait(5000));
        auto* hits = window.findChild<QTableView*>(QStringLiteral("tblHits"));

        feed(0, 9, QStringLiteral("ID S 002416 08515625"));
        feed(100, 9, QStringLiteral("RM NFM"));
        feed(2400, 9, QStringLiteral("ID E"));
        QCOMPARE(window.summary().hitsInHour(ActivityLogKind::Trunk, 12), 1);
        QCOMPARE(hits->model()->rowCount(), 2);
        // Sorted by time with the new hit last; the filter looks at every column.
        const auto cell = [hits](int column) { return hits->model()->index(1, column).data().toString(); };
        QCOMPARE(QStringList({cell(0), cell(1), cell(2), cell(5), cell(6)}),
                 QStringList({"12:00:00", "Trunk", "2416", "NFM", "2.5"}));
        window.findChild<QLineEdit*>(QStringLiteral("tbFilter"))->setText(QStringLiteral("dispatch"));
        QCOMPARE(hits->model()->rowCount(), 1);

        // The next day's hits are not this day's.
        rig.clock.set(day.clock.date().addDays(1), QTime(0, 0, 5));
        feed(0, 0, QStringLiteral("+"));
        feed(100, 0, QStringLiteral("C007  01550000     N  F     F"));
        feed(2000, 0, QStringLiteral("-"));
        QCOMPARE(window.summary().hits(), 2);
    }

    void hitsWithARecording_areMarkedAndPlayInOrder() {
        RecordedDay day;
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

QTEST_MAIN(TestActivityWindow)
#include "test_activitywindow.moc"
