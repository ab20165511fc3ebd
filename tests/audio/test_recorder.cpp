// The recorder fed with samples directly: files, tags, index rows, blips, hang time, pre-roll, VOX,
// retention, a full disk, and the stream URL.
#include "AudioProbe.h"
#include "ScriptedPrompter.h"
#include "audio/HitRecorder.h"
#include "audio/Recordings.h"
#include "audio/Retention.h"
#include "audio/StreamTarget.h"
#include "remote/IndexedRecordings.h"
#include "store/LocalDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>

#include <cmath>

namespace {

constexpr int kRate = 16000;

QByteArray tone(int hz, double seconds, double amplitude = 0.5) {
    const int n = int(seconds * kRate);
    QByteArray pcm(n * 2, Qt::Uninitialized);
    auto* s = reinterpret_cast<qint16*>(pcm.data());
    for (int i = 0; i < n; ++i)
        s[i] = hz == 0 ? 0 : qint16(amplitude * 32767 * std::sin(2 * M_PI * hz * i / kRate));
    return pcm;
}

// Fed in the 20 ms chunks a sound card delivers.
void feed(HitRecorder& recorder, const QByteArray& pcm) {
    constexpr int chunk = kRate / 50 * 2;
    for (qsizetype at = 0; at < pcm.size(); at += chunk)
        recorder.onSamples(pcm.mid(at, chunk));
}

Hit hitOn(int channel, qint64 hz, const QString& name, const QTime& at = QTime(14, 3, 12)) {
    Hit hit;
    hit.reading.channel = channel;
    hit.reading.bank = channel > 0 ? (channel - 1) / 50 + 1 : 0;
    hit.reading.frequencyHz = hz;
    hit.reading.channelName = name;
    hit.reading.modeName = QStringLiteral("SCAN");
    hit.start = QDateTime(QDate(2026, 12, 7), at);
    return hit;
}

Hit ended(Hit hit, qint64 ms) {
    hit.durationMs = ms;
    return hit;
}

struct Rig {
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    LocalDatabase db{LocalDatabase::pathForAppFolder(dir.path()), prompter};
    Recordings recordings{dir.path(), db};
    HitRecorder recorder{recordings, kRate};

    explicit Rig(const QString& folder = {})
        : dir(folder.isEmpty() ? QDir::tempPath() + QStringLiteral("/rec-XXXXXX")
                               : folder + QStringLiteral("/rec-XXXXXX")) {
        recorder.setHangMs(0);
        recorder.setReserveBytes(0);
    }
    QString path(const QString& file) const { return QDir(dir.path()).filePath(file); }
};

} // namespace

class TestRecorder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (!AudioProbe::available())
            QSKIP("ffmpeg is not installed");
    }

    void hit_becomesOneTaggedFileWithItsPreRollAndAnIndexRow() {
        Rig rig;
        rig.recorder.setPreRollMs(500);
        QSignalSpy started(&rig.recorder, &HitRecorder::recordingStarted);
        feed(rig.recorder, tone(440, 1.0));
        const Hit hit = hitOn(12, 154250000, QStringLiteral("County fire dispatch"));
        rig.recorder.onHitStarted(hit);
        QCOMPARE(started.size(), 1);
        const QString file = QStringLiteral("RECORDINGS/2026-12-07/140312-CH012.opus");
        QCOMPARE(started.first().first().toString(), file);
        // The headers are on disk as soon as the hit starts.
        QVERIFY(QFileInfo(rig.path(file)).size() > 0);
        feed(rig.recorder, tone(1000, 2.0));
        rig.recorder.onHitEnded(ended(hit, 2000));
        QVERIFY(!rig.recorder.isRecording());

        const auto info = AudioProbe::probe(rig.path(file));
        QVERIFY(info.ok);
        QVERIFY2(std::abs(info.seconds - 2.5) < 0.3, qPrintable(QString::number(info.seconds)));
        // Channel, frequency and names as tags and index columns: the monitor's end-to-end test checks them.
        QCOMPARE(info.tags.value("TITLE"), "County fire dispatch - 154.2500");
        QCOMPARE(info.tags.value("BANK"), "1");
        QCOMPARE(info.tags.value("MODE"), "SCAN");
        QCOMPARE(info.tags.value("START"), "2026-12-07T14:03:12.000");
        QCOMPARE(info.tags.value("DURATION"), "2.500");
        QVERIFY(!info.tags.contains("TALKGROUP"));

        // The half second before the hit, then the hit itself.
        const QVector<qint16> pcm = AudioProbe::decode(rig.path(file));
        QVERIFY(AudioProbe::toneShare(pcm, 440, kRate, 1600, 6400) > 0.8);
        QVERIFY(AudioProbe::toneShare(pcm, 1000, kRate, 1600, 6400) < 0.1);
        QVERIFY(AudioProbe::toneShare(pcm, 1000, kRate, 12000, 36000) > 0.8);

        const QList<Recording> rows = rig.recordings.forDay(QDate(2026, 12, 7));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].file, file);
        QCOMPARE(rows[0].start, hit.start);
        QCOMPARE(rows[0].durationMs, 2500);
        QCOMPARE(rows[0].bytes, QFileInfo(rig.path(file)).size());
    }

    void fileName_namesTheTalkgroupChannelOrFrequency_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("talkgroup");
        QTest::addColumn<QString>("expected");
        QTest::newRow("talkgroup") << 7 << "1234"
                                   << "RECORDINGS/2026-12-07/140312-TG1234.opus";
        QTest::newRow("channel") << 7 << ""
                                 << "RECORDINGS/2026-12-07/140312-CH007.opus";
        QTest::newRow("frequency") << 0 << ""
                                   << "RECORDINGS/2026-12-07/140312-154.2500.opus";
        QTest::newRow("no path from a talkgroup") << 0 << "../../x"
                                                  << "RECORDINGS/2026-12-07/140312-TG.._.._x.opus";
    }
    void fileName_namesTheTalkgroupChannelOrFrequency() {
        QFETCH(int, channel);
        QFETCH(QString, talkgroup);
        QFETCH(QString, expected);
        Rig rig;
        Hit hit = hitOn(channel, 154250000, {});
        hit.reading.talkgroup = talkgroup;
        QCOMPARE(rig.recordings.fileNameFor(hit), expected);
        // A second hit in the same second on the same source gets its own file.
        QDir().mkpath(QFileInfo(rig.path(expected)).path());
        QFile(rig.path(expected)).open(QIODevice::WriteOnly);
        QCOMPARE(rig.recordings.fileNameFor(hit), QString(expected).replace(".opus", "-2.opus"));
    }

    void shortHit_isDroppedAsABlip_data() {
        QTest::addColumn<int>("hitMs");
        QTest::addColumn<int>("minimumMs");
        QTest::addColumn<bool>("kept");
        QTest::newRow("blip") << 400 << 1000 << false;
        QTest::newRow("just under") << 950 << 1000 << false;
        QTest::newRow("long enough") << 1200 << 1000 << true;
        QTest::newRow("no minimum") << 300 << 0 << true;
    }
    void shortHit_isDroppedAsABlip() {
        QFETCH(int, hitMs);
        QFETCH(int, minimumMs);
        QFETCH(bool, kept);
        Rig rig;
        rig.recorder.setMinimumMs(minimumMs);
        QSignalSpy dropped(&rig.recorder, &HitRecorder::blipDropped);
        feed(rig.recorder, tone(0, 1.0));
        const Hit hit = hitOn(3, 155000000, {});
        rig.recorder.onHitStarted(hit);
        feed(rig.recorder, tone(1000, hitMs / 1000.0));
        rig.recorder.onHitEnded(ended(hit, hitMs));
        const QString file = rig.path("RECORDINGS/2026-12-07/140312-CH003.opus");
        QCOMPARE(QFile::exists(file), kept);
        QCOMPARE(rig.recordings.all().size(), kept ? 1 : 0);
        QCOMPARE(dropped.size(), kept ? 0 : 1);
    }

    // Two hits of 1.5 s, the second after a pause: one file or two, each with what the pre-roll adds.
    void secondHit_continuesTheFileOrStartsItsOwn_data() {
        QTest::addColumn<int>("hangMs");
        QTest::addColumn<int>("secondChannel");
        QTest::addColumn<double>("pause");
        QTest::addColumn<QList<int>>("durationsMs");
        QTest::newRow("same channel within the hang time") << 400 << 5 << 0.2 << QList<int>{3200};
        QTest::newRow("another channel within the hang time") << 400 << 6 << 0.2 << QList<int>{1700, 1500};
        QTest::newRow("the pre-roll never repeats the last file") << 0 << 6 << 0.2 << QList<int>{1500, 1700};
    }
    void secondHit_continuesTheFileOrStartsItsOwn() {
        QFETCH(int, hangMs);
        QFETCH(int, secondChannel);
        QFETCH(double, pause);
        QFETCH(QList<int>, durationsMs);
        Rig rig;
        rig.recorder.setHangMs(hangMs);
        rig.recorder.setPreRollMs(500);
        const Hit first = hitOn(5, 0, {});
        rig.recorder.onHitStarted(first);
        feed(rig.recorder, tone(1000, 1.5));
        rig.recorder.onHitEnded(ended(first, 1500));
        feed(rig.recorder, tone(0, pause));
        const Hit second = hitOn(secondChannel, 0, {}, QTime(14, 3, 14));
        rig.recorder.onHitStarted(second);
        feed(rig.recorder, tone(1000, 1.5));
        rig.recorder.onHitEnded(ended(second, 1500));
        QTRY_VERIFY(!rig.recorder.isRecording());
        QList<int> durations;
        for (const Recording& row : rig.recordings.all())
            durations.append(int(row.durationMs));
        QCOMPARE(durations, durationsMs);
    }

    void vox_recordsOnLevelAlone() {
        Rig rig;
        rig.recorder.setVox(true);
        rig.recorder.setVoxThreshold(0.05);
        rig.recorder.setPreRollMs(500);
        rig.recorder.setHangMs(500);
        Reading shown;
        shown.frequencyHz = 462562500;
        rig.recorder.onReading(shown);
        // A hiss under the threshold starts nothing; the hit signals do not either.
        feed(rig.recorder, tone(300, 1.0, 0.02));
        rig.recorder.onHitStarted(hitOn(9, 0, {}));
        QVERIFY(!rig.recorder.isRecording());
        feed(rig.recorder, tone(1000, 1.5));
        QVERIFY(rig.recorder.isRecording());
        feed(rig.recorder, tone(0, 1.0));
        QVERIFY(!rig.recorder.isRecording());
        const QList<Recording> rows = rig.recordings.all();
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].file.endsWith("-CH009.opus"));
        QVERIFY2(std::abs(rows[0].durationMs - 2500) <= 60, qPrintable(QString::number(rows[0].durationMs)));
    }

    void retention_deletesOldestFirst_data() {
        QTest::addColumn<int>("keepDays");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QList<int>>("daysAgo"); // one recording of 1000 bytes each, oldest first
        QTest::addColumn<int>("kept");
        QTest::newRow("all within days") << 30 << qint64(0) << QList<int>{29, 10, 0} << 3;
        QTest::newRow("older than days") << 30 << qint64(0) << QList<int>{45, 30, 29, 0} << 2;
        QTest::newRow("over the cap") << 0 << qint64(2500) << QList<int>{3, 2, 1, 0} << 2;
        QTest::newRow("both") << 7 << qint64(1500) << QList<int>{8, 2, 1} << 1;
        QTest::newRow("no limits") << 0 << qint64(0) << QList<int>{400, 1} << 2;
    }
    void retention_deletesOldestFirst() {
        QFETCH(int, keepDays);
        QFETCH(qint64, maxBytes);
        QFETCH(QList<int>, daysAgo);
        QFETCH(int, kept);
        Rig rig;
        const QDateTime now(QDate(2026, 12, 7), QTime(12, 0));
        QStringList files;
        for (int ago : daysAgo) {
            Recording r;
            r.start = now.addDays(-ago).addSecs(-60);
            r.file = QStringLiteral("RECORDINGS/%1/115900-CH001.opus").arg(r.start.date().toString(Qt::ISODate));
            r.bytes = 1000;
            QDir().mkpath(QFileInfo(rig.path(r.file)).path());
            QFile f(rig.path(r.file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(1000, 'x'));
            QVERIFY(rig.recordings.add(r));
            files.append(r.file);
        }
        // Someone's own file in the folder is never touched.
        QFile own(rig.path("RECORDINGS/keep-me.opus"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();

        Retention retention;
        retention.keepDays = keepDays;
        retention.maxBytes = maxBytes;
        QCOMPARE(retention.apply(rig.recordings, now), daysAgo.size() - kept);
        const QList<Recording> rows = rig.recordings.all();
        QCOMPARE(rows.size(), kept);
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(QFile::exists(rig.path(files[i])), i >= files.size() - kept);
        QVERIFY(QFile::exists(own.fileName()));
    }

    void recordingPath_staysInsideTheRecordingsFolder() {
        Rig rig;
        Recording r;
        r.file = QStringLiteral("RECORDINGS/../Data/ValdoriaPro.mdb");
        QVERIFY(rig.recordings.absolutePath(r).isEmpty());
        QVERIFY(!rig.recordings.open(r));
        r.file = QStringLiteral("RECORDINGS/2026-12-07/x.opus");
        QCOMPARE(rig.recordings.absolutePath(r), QDir(rig.dir.path()).absoluteFilePath(r.file));
    }

    void phoneView_namesARecordingByItsDayAndFile() {
        Rig rig;
        Recording r;
        r.file = QStringLiteral("RECORDINGS/2026-12-07/140312-CH005.opus");
        r.start = QDateTime(QDate(2026, 12, 7), QTime(14, 3, 12));
        r.durationMs = 2500;
        r.frequencyHz = 460'125'000;
        r.channel = 5;
        r.channelName = QStringLiteral("City police dispatch");
        r.mode = QStringLiteral("SCAN");
        QVERIFY(rig.recordings.add(r));

        const IndexedRecordings library(rig.recordings);
        const QList<RecordingLibrary::Recording> listed = library.recordingsOn(QDate(2026, 12, 7));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.at(0).id, QStringLiteral("2026-12-07_140312-CH005.opus"));
        QCOMPARE(listed.at(0).label, QStringLiteral("CH 5 460.1250 City police dispatch"));
        QCOMPARE(listed.at(0).durationMs, 2500);
        QVERIFY(library.recordingsOn(QDate(2026, 12, 8)).isEmpty());
        QCOMPARE(library.filePath(QStringLiteral("2026-12-07_140312-CH005.opus")),
                 QDir(rig.dir.path()).absoluteFilePath(r.file));
        for (const char* unknown : {"2026-12-07_..", "2026-12-07_140312-CH006.opus", "140312-CH005.opus", ""})
            QVERIFY2(library.filePath(QLatin1String(unknown)).isEmpty(), unknown);
    }

    void fullDisk_stopsRecordingKeepsTheDatabaseAndResumes() {
        QTemporaryDir mountPoint;
        const QByteArray target = QFile::encodeName(mountPoint.path());
        if (::mount("tmpfs", target.constData(), "tmpfs", 0, "size=1m") != 0)
            QSKIP("cannot mount a small tmpfs here (needs root)");
        struct Unmount {
            QByteArray path;
            ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
        } unmount{target};
        {
            Rig rig(mountPoint.path());
            QSignalSpy status(&rig.recorder, &HitRecorder::statusLine);
            QVERIFY(rig.db.open());
            // Leave about 6 KB: two seconds of audio do not fit.
            QFile filler(mountPoint.path() + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            while (QStorageInfo(mountPoint.path()).bytesAvailable() > 6 * 1024 && filler.write(block) == block.size())
                filler.flush();
            filler.close();

            const Hit hit = hitOn(4, 0, {});
            rig.recorder.onHitStarted(hit);
            feed(rig.recorder, tone(1000, 4.0));
            rig.recorder.onHitEnded(ended(hit, 4000));
            QVERIFY(!rig.recorder.isRecording());
            QVERIFY(rig.recorder.isDiskFull());
            QCOMPARE(status.size(), 1);
            QVERIFY2(status.first().first().toString().startsWith("Recording stopped: the disk of"),
                     qPrintable(status.first().first().toString()));
            // The partial file is gone and gave its room back; nothing was indexed.
            QVERIFY(!QFile::exists(rig.path("RECORDINGS/2026-12-07/140312-CH004.opus")));
            QVERIFY(rig.recordings.all().isEmpty());

            // With a reserve, no file even starts, and the database keeps the room it needs.
            rig.recorder.setReserveBytes(512 * 1024);
            rig.recorder.onHitStarted(hitOn(4, 0, {}, QTime(14, 4, 0)));
            QVERIFY(!rig.recorder.isRecording());
            QCOMPARE(status.size(), 1);
            TalkgroupRow row;
            row.id = QStringLiteral("4711");
            QVERIFY(rig.db.addTalkgroup(row));
            QVERIFY(rig.db.findTalkgroup("4711").row.has_value());

            // Room again: the next hit records and says so.
            QVERIFY(QFile::remove(filler.fileName()));
            rig.recorder.setReserveBytes(64 * 1024);
            const Hit later = hitOn(4, 0, {}, QTime(14, 5, 0));
            rig.recorder.onHitStarted(later);
            feed(rig.recorder, tone(1000, 2.0));
            rig.recorder.onHitEnded(ended(later, 2000));
            QCOMPARE(status.last().first().toString(), "Recording again: the disk has room");
            QCOMPARE(rig.recordings.all().size(), 1);
        }
    }

    void streamUrl_isParsedAndItsPasswordNeverShown_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("opus");
        QTest::newRow("mp3") << "icecast://source:pw123@feeds.example.net:8010/county.mp3" << true
                             << "feeds.example.net:8010/county.mp3"
                             << "source" << false;
        QTest::newRow("default user and port") << "icecast://:pw123@10.0.0.5/scanner" << true << "10.0.0.5:8000/scanner"
                                               << "source" << false;
        QTest::newRow("ogg opus") << "icecast://me:pw123@host:9000/live.opus" << true << "host:9000/live.opus"
                                  << "me" << true;
        QTest::newRow("no password") << "icecast://source@host:8000/m" << false << ""
                                     << "" << false;
        QTest::newRow("no mount") << "icecast://source:pw123@host:8000" << false << ""
                                  << "" << false;
        QTest::newRow("other scheme") << "http://source:pw123@host:8000/m" << false << ""
                                      << "" << false;
    }
    void streamUrl_isParsedAndItsPasswordNeverShown() {
        QFETCH(QString, url);
        QFETCH(bool, ok);
        QFETCH(QString, shown);
        QFETCH(QString, user);
        QFETCH(bool, opus);
        QString error;
        const auto target = StreamTarget::parse(url, &error);
        QCOMPARE(target.has_value(), ok);
        if (!ok) {
            QVERIFY(!error.isEmpty());
            QVERIFY(!error.contains("pw123"));
            return;
        }
        QCOMPARE(target->shown(), shown);
        QCOMPARE(target->user, user);
        QCOMPARE(target->password, "pw123");
        QCOMPARE(target->format == StreamTarget::Format::OggOpus, opus);
    }
};

QTEST_GUILESS_MAIN(TestRecorder)
#include "test_recorder.moc"
