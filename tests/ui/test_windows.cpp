// The program's windows besides the faceplates. The activity window: a day's chart, lists and hits, the monitor's
// hits joining them, the hits that have a recording (double-click plays it, "Next hit" moves on); and Config > Audio
// keeps the stream password out of sight. The backup and restore windows over a session on the in-process
// simulator: the clicks reach the jobs, the windows show what the jobs report, and the scanner goes back to the
// faceplate at the end. The splash, about and help windows, the message boxes and the aux display.
#include "ManualClock.h"
#include "MonitorRig.h"
#include "Pro2052Model.h"
#include "ScriptedPrompter.h"
#include "SessionRig.h"
#include "Settings.h"
#include "activity/ActivityChartWidget.h"
#include "activity/ActivityHitsModel.h"
#include "activity/ActivityWindow.h"
#include "audio/AudioConfigDialog.h"
#include "audio/OpusFileWriter.h"
#include "audio/RecordingPlayer.h"
#include "audio/Recordings.h"
#include "faceplate/AuxDisplayWindow.h"
#include "link/SerialLink.h"
#include "logging/ActivityLogWriter.h"
#include "memory/MemoryProgressWindow.h"
#include "memory/MemoryWindows.h"
#include "memory/NameEditorWindow.h"
#include "monitor/DisplayModel.h"
#include "monitor/Monitor.h"
#include "monitor/Panel.h"
#include "shell/AboutWindow.h"
#include "shell/HelpWindow.h"
#include "shell/QtPrompter.h"
#include "shell/SplashWindow.h"
#include "state/Switches.h"
#include "store/BackupSets.h"
#include "store/LocalDatabase.h"
#include "store/StoreTransaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <tuple>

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

struct Bench {
    SessionRig rig;
    QWidget faceplate;
    MemoryWindows windows{*rig.session, rig.prompter, &faceplate};

    explicit Bench(const QString& model = QStringLiteral("pro2052"))
        : rig({}, model) {
        rig.session->start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.commands.contains(QStringLiteral("MUA")), 5000);
    }
    Pro2052Model& model() { return static_cast<Pro2052Model&>(rig.simulator.model()); }
    static QWidget* window(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name)
                return w;
        return nullptr;
    }
    template <typename T> static T* in(const QString& windowName, const QString& child) {
        return window(windowName)->findChild<T*>(child);
    }
    static void click(const QString& windowName, const QString& button) {
        QAbstractButton* b = in<QAbstractButton>(windowName, button);
        QVERIFY2(b && b->isVisible(), qPrintable(button));
        b->click();
    }
    QStringList informed() const {
        QStringList texts;
        for (const ScriptedPrompter::Call& call : rig.prompter.calls())
            if (call.kind == QLatin1String("inform"))
                texts << call.text;
        return texts;
    }
    // The hand-back: the closing commands, then mode detection.
    bool handedBack(const QStringList& closing) const {
        const qsizetype at = rig.commands.lastIndexOf(closing.first());
        return at >= 0 && rig.commands.mid(at, closing.size() + 1) == closing + QStringList{QStringLiteral("MD")};
    }
};

template <typename T> T* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

QString labelText(QWidget* window, const char* name) {
    auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

// "Version 2.0.15 - Created: May 12, 2001", whatever the version of this build.
bool isVersionLine(const QString& text, const char* created) {
    static const QRegularExpression version(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+ - "));
    return text.contains(version) && text.section(QStringLiteral(" - "), 1) == QLatin1String(created);
}
} // namespace

class TestWindows : public QObject {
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

    // A channel that does not answer stalls the backup until Retry; then it runs to the end and hands back.
    void backupWindow_retriesASilentChannel_andDrivesTheJobToTheEnd() {
        Bench b;
        b.rig.simulator.setSilentFromChannel(53);
        b.rig.prompter.queueText(QStringLiteral("Home"));
        b.windows.openBackup();
        QVERIFY(Bench::window(QStringLiteral("BankBackup"))->isVisible());
        Bench::click(QStringLiteral("BankBackup"), QStringLiteral("Check1(2)"));
        Bench::click(QStringLiteral("BankBackup"), QStringLiteral("Backup"));
        QTRY_VERIFY_WITH_TIMEOUT(Bench::in<QLabel>(QStringLiteral("Backup1"), QStringLiteral("lblStall"))
                                     ->text()
                                     .contains(QStringLiteral("channel 053")),
                                 10000);
        b.rig.simulator.clearFaults();
        Bench::click(QStringLiteral("Backup1"), QStringLiteral("btnRetry"));
        QTRY_VERIFY_WITH_TIMEOUT(!b.informed().filter(QStringLiteral("SUCCESSFUL")).isEmpty(), 10000);
        const QProgressBar* bar =
            Bench::in<QProgressBar>(QStringLiteral("Backup1"), QStringLiteral("progressChannels"));
        QCOMPARE(QPair(bar->value(), bar->maximum()), QPair(50, 50));
        const auto sets = BackupSets(b.rig.session->database()).list();
        QCOMPARE(sets->size(), 1);
        QVERIFY(sets->first().name.startsWith(QStringLiteral("Home - ")));
        QCOMPARE(sets->first().channels, 50);
        QTRY_VERIFY(b.handedBack({"IDN", "QUN", "MA001", "KEY00"}));
        QVERIFY(!Bench::window(QStringLiteral("Backup1"))->isVisible());
        QVERIFY(b.faceplate.isVisible());
    }

    // Backup and restore offer the model's banks; the bank types are kept for all twenty on either.
    void windows_offerTheModelsBanks_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("boxes");
        const std::tuple<const char*, const char*, const char*, const char*, int> rows[] = {
            {"PRO-2052 backup", "pro2052", "Backup", "BankBackup", 20},
            {"BC780XLT backup", "bc780xlt", "Backup", "BankBackup", 10},
            {"BC780XLT restore", "bc780xlt", "Restore", "BankRestore", 10},
            {"BC780XLT bank types", "bc780xlt", "TrunkType", "BankType", 20}};
        for (const auto& [row, model, entry, window, boxes] : rows)
            QTest::newRow(row) << QString::fromLatin1(model) << QString::fromLatin1(entry)
                               << QString::fromLatin1(window) << boxes;
    }
    void windows_offerTheModelsBanks() {
        QFETCH(QString, model);
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(int, boxes);
        Bench b(model);
        b.rig.prompter.queueText(QStringLiteral("Home"));
        if (entry == QLatin1String("Backup"))
            b.windows.openBackup();
        else if (entry == QLatin1String("Restore"))
            b.windows.openRestore();
        else
            b.windows.openBankTypes(false);
        int found = 0;
        for (const QCheckBox* box : Bench::window(window)->findChildren<QCheckBox*>())
            found += box->objectName().startsWith(QStringLiteral("Check1(")) ? 1 : 0;
        QCOMPARE(found, boxes);
        // No set to restore: nothing to start.
        if (window == QLatin1String("BankRestore"))
            QVERIFY(!Bench::in<QPushButton>(window, QStringLiteral("Restore"))->isEnabled());
    }

    void restoreWindow_listsWhatDidNotTake_retriesIt_thenHandsOverToBankTypes() {
        Bench b;
        BackupSets sets(b.rig.session->database());
        // Channel 4 is a trunked one: the bank-type window takes over at the end.
        for (int n = 1; n <= 4; ++n)
            QVERIFY(sets.appendChannel(
                QStringLiteral("Four"),
                {n, QStringLiteral("15%1.0000").arg(n), 150.0 + n, n == 4, false, false, false, {}}));
        b.model().setRefusedChannel(3);
        b.windows.openRestore();
        QVERIFY(!b.faceplate.isVisible());
        QCOMPARE(Bench::in<QComboBox>(QStringLiteral("BankRestore"), QStringLiteral("listBackupSet"))->currentText(),
                 QStringLiteral("Four"));
        QVERIFY(Bench::in<QCheckBox>(QStringLiteral("BankRestore"), QStringLiteral("chkSafetyBackup"))->isChecked());
        Bench::click(QStringLiteral("BankRestore"), QStringLiteral("Restore"));

        const auto failed = [] {
            return Bench::in<QListWidget>(QStringLiteral("Restore1"), QStringLiteral("lstFailed"));
        };
        QTRY_VERIFY_WITH_TIMEOUT(failed()->isVisible(), 10000);
        QCOMPARE(failed()->item(0)->text(), QStringLiteral("Channel 003"));
        QVERIFY(b.informed().filter(QStringLiteral("SUCCESSFUL")).isEmpty());
        QCOMPARE(sets.list()->size(), 2); // the set and its safety backup

        b.model().setRefusedChannel(0);
        Bench::click(QStringLiteral("Restore1"), QStringLiteral("btnRetryFailed"));
        QTRY_VERIFY_WITH_TIMEOUT(!b.informed().filter(QStringLiteral("SUCCESSFUL")).isEmpty(), 10000);
        QTRY_VERIFY(Bench::window(QStringLiteral("BankType")) &&
                    Bench::window(QStringLiteral("BankType"))->isVisible());
        QVERIFY(Bench::in<QCheckBox>(QStringLiteral("BankType"), QStringLiteral("Check1(1)"))->isChecked());
        QTRY_VERIFY(b.rig.commands.mid(b.rig.commands.lastIndexOf(QStringLiteral("MA004"))).contains("MD"));
        QVERIFY(b.faceplate.isVisible());
    }

    // Every text of the progress window shows whole, the bank and channel are not boxes to type into, the
    // bar does not count before there is anything to count, and there is one way to stop.
    void progressWindow_fitsItsTexts_andOffersOneStop() {
        MemoryProgressWindow window(QStringLiteral("Restore1"), QStringLiteral("Valdoria2052/Pro"),
                                    QStringLiteral("Restoring from PC to scanner"));
        QSignalSpy stop(&window, &MemoryProgressWindow::stopRequested);
        QSignalSpy cancel(&window, &MemoryProgressWindow::cancelRequested);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.findChildren<QLineEdit*>().isEmpty());
        QCOMPARE(window.findChild<QProgressBar*>("progressChannels")->text(), QStringLiteral("Not started yet"));

        window.setText5(QStringLiteral("Restore of \"Home - 12/7/26\": 1000 channels programmed and read back the "
                                       "same; the safety backup \"Before restore of Home - 12/7/26 14:02\" holds "
                                       "what they held before."));
        window.showStall(QStringLiteral("The scanner did not answer for channel 053. Is it switched on and "
                                        "connected? Retry asks again; Stop ends here and keeps what is done."));
        const auto clipped = [&window] {
            QStringList out;
            for (QLabel* label : window.findChildren<QLabel*>()) {
                if (!label->isVisibleTo(&window) || label->text().isEmpty())
                    continue;
                const QSize needed(label->wordWrap() ? 0 : label->sizeHint().width(),
                                   label->wordWrap() ? label->heightForWidth(label->width())
                                                     : label->sizeHint().height());
                const QRect inWindow(label->mapTo(&window, QPoint(0, 0)), label->size());
                if (label->width() < needed.width() || label->height() < needed.height() ||
                    !window.rect().contains(inWindow))
                    out << label->objectName() + QLatin1Char(':') + label->text().left(20);
            }
            return out;
        };
        QTRY_COMPARE(clipped(), QStringList());

        const auto stopButtons = [&window] {
            int shown = 0;
            for (QPushButton* b : window.findChildren<QPushButton*>())
                shown += b->isVisibleTo(&window) && (b->text() == "Stop" || b->text() == "Cancel");
            return shown;
        };
        QCOMPARE(stopButtons(), 1);
        window.findChild<QPushButton*>("btnStop")->click();
        QCOMPARE(QPair(int(stop.count()), int(cancel.count())), QPair(1, 0));
        window.hideStall();
        QCOMPARE(stopButtons(), 1);
        window.findChild<QPushButton*>("btnStop")->click();
        QCOMPARE(QPair(int(stop.count()), int(cancel.count())), QPair(1, 1));
    }

    // The count under the set list is what the scanner will see: channels given a frequency, and the empty
    // channels of a full backup, which the restore clears.
    void restoreWindow_countsWhatTheSetDoesInTheTickedBanks_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("inUse");
        QTest::addColumn<QString>("said");
        QTest::newRow("one bank backed up") << "Home" << 50 << 50 << "This set will change 50 channels.";
        QTest::newRow("every bank backed up, 50 in use")
            << "Home" << 1000 << 50 << "This set will change 50 channels and clear 950.";
        QTest::newRow("search set") << "OrvFreqs_PW_Reno" << 2 << 2
                                    << "This set will change 40 channels, the same in each ticked bank.";
    }

    void restoreWindow_countsWhatTheSetDoesInTheTickedBanks() {
        QFETCH(QString, set);
        QFETCH(int, rows);
        QFETCH(int, inUse);
        QFETCH(QString, said);
        Bench b;
        BackupSets sets(b.rig.session->database());
        StoreTransaction writing(b.rig.session->database());
        for (int n = 1; n <= rows; ++n) {
            const bool used = n <= inUse;
            QVERIFY(sets.appendChannel(
                set, {.channel = n,
                      .frequencyText = used ? QStringLiteral("155.%1").arg(n, 4, 10, QLatin1Char('0')) : "000.000",
                      .frequency = used ? 155.0 + n / 10000.0 : 0.0,
                      .lockout = !used}));
        }
        QVERIFY(writing.commit());
        b.windows.openRestore();
        QCOMPARE(Bench::in<QLabel>(QStringLiteral("BankRestore"), QStringLiteral("lblChanges"))->text(), said);
    }

    // The grids show their headings and nothing else, however often rows are added and the window reopened;
    // the bank editor shows frequencies as the scanner does.
    void editors_showTheirHeadingsOnly_afterAddAndReopen_data() {
        QTest::addColumn<bool>("banks");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("frequencies"); // of channels 48 and 49
        QTest::newRow("bank editor") << true << "Valdoria2052/Pro - BANK 1"
                                     << QStringList{"CHAN", "FREQ", "TRNK",         "DLY",
                                                    "L/O",  "PRI",  "ALPHA TAG #1", "ALPHA TAG #2"}
                                     << QStringList{"463.0000", "154.2500"};
        QTest::newRow("talkgroup editor")
            << false << "Valdoria2052/Pro - TalkGroup IDs" << QStringList{"TG ID", "CITY", "SERVICE NOTES", "ALPHA TAG"}
            << QStringList{};
    }

    void editors_showTheirHeadingsOnly_afterAddAndReopen() {
        QFETCH(bool, banks);
        QFETCH(QString, heading);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, frequencies);
        Bench bench;
        for (const auto& [channel, mhz] : {std::pair(48, 463.0), std::pair(49, 154.25)})
            QVERIFY(bench.rig.session->database().insertRow("BANK01", {{"CHANNEL", channel}, {"FREQUENCY", mhz}}));
        bench.windows.openEditor(banks);
        auto& editor = *qobject_cast<NameEditorWindow*>(Bench::window(banks ? "frmEditBank2" : "frmEditTrunkID"));
        QCOMPARE(editor.findChild<QLabel*>(QStringLiteral("lblHeading"))->text(), heading);
        const int freq = editor.model().record().indexOf("FREQUENCY");
        QStringList texts;
        for (int row = 0; freq >= 0 && row < editor.model().rowCount(); ++row) {
            const int channel = editor.model().record(row).value("CHANNEL").toInt();
            if (channel == 48 || channel == 49)
                texts << editor.model().index(row, freq).data().toString();
        }
        QCOMPARE(texts, frequencies);
        const auto shown = [&editor] {
            QStringList texts;
            QHeaderView* header = editor.grid()->horizontalHeader();
            for (int visual = 0; visual < header->count(); ++visual) {
                const int column = header->logicalIndex(visual);
                if (!editor.grid()->isColumnHidden(column))
                    texts << editor.model().headerData(column, Qt::Horizontal).toString();
            }
            return texts;
        };
        const int columns = editor.model().columnCount();
        QCOMPARE(shown(), headings);
        for (int round = 0; round < 2; ++round) {
            editor.findChild<QPushButton*>("btnAddRow")->click();
            editor.close();
            editor.open();
            QCOMPARE(shown(), headings);
            QCOMPARE(editor.model().columnCount(), columns);
        }
        // The key the rows are stored by is never a cell anyone can type into.
        const int key = editor.model().record().indexOf("rowid");
        QVERIFY(key >= 0 && editor.model().rowCount() > 0);
        QVERIFY(editor.grid()->isColumnHidden(key));
        QVERIFY(!(editor.model().flags(editor.model().index(0, key)) & Qt::ItemIsEditable));
    }

    void talkgroupEditor_importsAllOrNothing_andExports() {
        Bench bench;
        Session& session = *bench.rig.session;
        NameEditorWindow editor(NameTableModel::Kind::Talkgroups, session.database(), session.clock(), "Valdoria", 20);
        editor.open();
        const int before = editor.model().rowCount();
        QTemporaryDir dir;
        const auto write = [&dir](const char* name, const QByteArray& text) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        };
        const QByteArray header = "Decimal,Hex,Alpha Tag,Mode,Description,Tag,Category\n";
        write("bad.csv", header + "9001,2329,Fire Main,D,Fire dispatch,Fire Dispatch,County\nx,1,Bad,D,,,\n");
        write("good.csv", header + "9001,2329,Fire Main,D,Fire dispatch,Fire Dispatch,County\n");
        auto* status = editor.findChild<QLabel*>("lblStatus");

        editor.importTalkgroups(dir.filePath("bad.csv"));
        QCOMPARE(editor.model().rowCount(), before);
        QVERIFY2(status->text().contains("line 3"), qPrintable(status->text()));
        editor.importTalkgroups(dir.filePath("good.csv"));
        QCOMPARE(editor.model().rowCount(), before + 1);
        QVERIFY2(status->text().contains("1 added"), qPrintable(status->text()));

        editor.exportTalkgroups(dir.filePath("out.csv"));
        QFile out(dir.filePath("out.csv"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray exported = out.readAll();
        QVERIFY(exported.startsWith(header.trimmed()) && exported.contains("9001,2329,Fire Main"));
    }

    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->deleteLater();
    }

    void splash_namesTheScanner_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("name");
        QTest::newRow("PRO-2052") << 1 << QStringLiteral("RadioShack\u00AE") << "Pro-2052";
        QTest::newRow("BC780XLT") << 3 << QStringLiteral("Uniden\u00AE") << "BC780XLT";
        // Codes 2 and 4 are BC780XLT variants as well.
        QTest::newRow("code 2") << 2 << QStringLiteral("Uniden\u00AE") << "BC780XLT";
        QTest::newRow("code 4") << 4 << QStringLiteral("Uniden\u00AE") << "BC780XLT";
    }

    void splash_namesTheScanner() {
        QFETCH(int, model);
        QFETCH(QString, maker);
        QFETCH(QString, name);
        SplashWindow splash(model, QStringLiteral("Valdoria2052/Pro"), QStringLiteral("Created: May 12, 2001"));
        QCOMPARE(labelText(&splash, "lblManuf"), maker);
        QCOMPARE(labelText(&splash, "lblModel"), name);
        QCOMPARE(labelText(&splash, "lblProductName1"), QStringLiteral("Valdoria2052/Pro"));
        QVERIFY(isVersionLine(labelText(&splash, "lblVersion1"), "Created: May 12, 2001"));
    }

    // start() returns at once; keys do not cut the time short.
    void splash_finishesWhenItsTimeIsUpAndIgnoresKeys() {
        SplashWindow splash(1, QStringLiteral("Valdoria2052/Pro"), {}, 300);
        QSignalSpy finished(&splash, &SplashWindow::finished);
        QElapsedTimer clock;
        clock.start();
        splash.start();
        QVERIFY(splash.isVisible());
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_A})
            QTest::keyClick(&splash, key);
        QCOMPARE(finished.count(), 0);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(clock.elapsed() >= 290);
    }

    void about_showsItsLabelsAndOkClosesIt() {
        AboutWindow about(QStringLiteral("Valdoria2052/Pro"), QStringLiteral("Created: Sept 5, 2000"));
        QCOMPARE(labelText(&about, "Label1"), QStringLiteral("Valdoria2052/Pro"));
        QVERIFY(isVersionLine(labelText(&about, "Label4"), "Created: Sept 5, 2000"));
        QCOMPARE(labelText(&about, "lblRunningOn"), QStringLiteral("Running On: ") + QSysInfo::prettyProductName());
        QVERIFY(labelText(&about, "Label5").contains(QLatin1String("manual.md")));
        // The program's own icon, from the resources the desktop entry's pictures are also built from.
        const auto* icon = about.findChild<QLabel*>(QStringLiteral("imgIcon"));
        QVERIFY(icon);
        const QImage picture = icon->pixmap().toImage();
        QCOMPARE(picture.size(), QSize(64, 64));
        // The scanner's body is dark grey at its centre; an empty or missing picture is transparent there.
        QCOMPARE(qAlpha(picture.pixel(32, 50)), 255);
        about.show();
        QVERIFY(!about.isModal());
        QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }

    // The manual comes from inside the program (no file beside it needed), with its headings as contents,
    // and opens with the heading asked for in view.
    void help_showsTheBuiltInManual_atTheHeadingAsked() {
        const QString heading = QStringLiteral("Getting started");
        HelpWindow help(QStringLiteral("ValdoriaPro Help"));
        help.resize(900, 500);
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        const QStringList contents = help.contents();
        QCOMPARE(contents.value(0), QStringLiteral("Valdoria user's manual"));
        for (const char* expected : {"  Getting started", "  Logs", "    Activity at a glance", "  Troubleshooting"})
            QVERIFY2(contents.contains(QLatin1String(expected)), expected);
        QVERIFY(help.showHeading(heading));
        QVERIFY(!help.showHeading(QStringLiteral("No such heading")));
        QTextDocument* document = help.text()->document();
        QTextBlock block = document->begin();
        while (block.isValid() && !(block.blockFormat().headingLevel() > 0 && block.text() == heading))
            block = block.next();
        QVERIFY(block.isValid());
        // The heading is on screen, and the first lines of the manual are scrolled away.
        const QRect view = help.text()->viewport()->rect();
        QVERIFY(view.contains(help.text()->cursorRect(QTextCursor(block))));
        QVERIFY(!view.contains(help.text()->cursorRect(QTextCursor(document->begin()))));
    }

    void aux_followsTheModelAndClosingHidesIt() {
        DisplayModel aux;
        Panel::addAuxFields(aux);
        AuxDisplayWindow window(aux, QStringLiteral("Valdoria2052/Pro"));
        QCOMPARE(window.line(1)->text(), QStringLiteral("FREQUENCY & TALKGROUP ID"));
        QVERIFY(!window.isVisible());
        aux.setWindowVisible(true);
        QVERIFY(window.isVisible());
        aux.setText(QStringLiteral("Text2"), 4, QStringLiteral("DISPATCH"));
        QCOMPARE(window.line(4)->text(), QStringLiteral("DISPATCH"));
        QVERIFY(window.close());
        QVERIFY(!aux.windowVisible());
    }

    void auxPlacement_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("exactly fits on the right") << QRect(0, 0, 880, 400) << QPoint(880, 0);
        QTest::newRow("one pixel too wide, room below") << QRect(0, 0, 881, 400) << QPoint(0, 400);
        QTest::newRow("exactly fits below") << QRect(0, 0, 1000, 724) << QPoint(0, 724);
        QTest::newRow("no room at all: over the anchor") << QRect(10, 20, 1000, 740) << QPoint(10, 20);
    }

    void auxPlacement() {
        QFETCH(QRect, anchor);
        QFETCH(QPoint, expected);
        QCOMPARE(AuxDisplayWindow::placementBeside(anchor, QSize(400, 300), QRect(0, 0, 1280, 1024)), expected);
    }

    // The box shows its title, text and icon and answers only once it is closed; Enter alone must not wipe
    // the scanner: a warning's OK needs a click of its own.
    void prompter_informAndConfirmAnswerWhenClosed_data() {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("press"); // a button's text, or "Return" for the key
        QTest::addColumn<bool>("answer");
        using Icon = Prompter::Icon;
        // Each icon is mapped by at least one row.
        QTest::newRow("inform") << int(Icon::Information) << int(QMessageBox::Information) << false << "OK" << true;
        QTest::newRow("confirm OK") << int(Icon::Warning) << int(QMessageBox::Warning) << true << "OK" << true;
        QTest::newRow("confirm Cancel") << int(Icon::Question) << int(QMessageBox::Question) << true << "Cancel"
                                        << false;
        QTest::newRow("Enter on the wipe warning: Cancel")
            << int(Icon::Warning) << int(QMessageBox::Warning) << true << "Return" << false;
        QTest::newRow("Enter on critical: Cancel")
            << int(Icon::Critical) << int(QMessageBox::Critical) << true << "Return" << false;
        QTest::newRow("Enter on a question: OK")
            << int(Icon::Question) << int(QMessageBox::Question) << true << "Return" << true;
    }

    void prompter_informAndConfirmAnswerWhenClosed() {
        QFETCH(int, icon);
        QFETCH(int, shown);
        QFETCH(bool, confirm);
        QFETCH(QString, press);
        QFETCH(bool, answer);
        QtPrompter prompter;
        std::optional<bool> got;
        const QString title = QStringLiteral("WIPE OUT SCANNER MEMORY?"),
                      text = QStringLiteral("Are you ABSOLUTELY SURE\r\nthat you want to restore the scanner to\r\n"
                                            "FACTORY DEFAULTS?");
        if (confirm)
            prompter.confirm(title, text, Prompter::Icon(icon), [&](bool ok) { got = ok; });
        else
            prompter.inform(title, text, Prompter::Icon(icon), [&] { got = true; });
        QVERIFY(!got.has_value());
        QMessageBox* box = openDialog<QMessageBox>();
        QVERIFY(box);
        QCOMPARE(std::tuple(box->windowTitle(), box->text(), int(box->icon())), std::tuple(title, text, shown));
        if (press == QLatin1String("Return"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(press == QLatin1String("OK") ? QMessageBox::Ok : QMessageBox::Cancel)->click();
        QTRY_VERIFY(got.has_value());
        QCOMPARE(*got, answer);
    }

    void prompter_askText_data() {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("typed");
        QTest::newRow("answer typed") << true << "3";
        QTest::newRow("empty answer is still an answer") << true << "";
        QTest::newRow("cancelled") << false << "4";
    }

    void prompter_askText() {
        QFETCH(bool, accept);
        QFETCH(QString, typed);
        QtPrompter prompter;
        std::optional<std::optional<QString>> answer; // outer: called at all; inner: the text or cancel
        prompter.askText(QStringLiteral("Select a COM port"), QStringLiteral("Enter a COM port 1 thru 4"),
                         QStringLiteral("2"), [&](std::optional<QString> text) { answer = text; });
        QVERIFY(!answer.has_value());
        auto* dialog = openDialog<QInputDialog>();
        QVERIFY(dialog);
        QCOMPARE(QStringList({dialog->windowTitle(), dialog->labelText(), dialog->textValue()}).join(QLatin1Char('|')),
                 QStringLiteral("Select a COM port|Enter a COM port 1 thru 4|2"));
        dialog->setTextValue(typed);
        accept ? dialog->accept() : dialog->reject();
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, accept ? std::optional<QString>(typed) : std::nullopt);
    }
};

QTEST_MAIN(TestWindows)
#include "test_windows.moc"
