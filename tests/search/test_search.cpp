#include "PostgresServer.h"
#include "ScriptedPrompter.h"
#include "search/OrvFreqs.h"
#include "search/RemoteDbUrl.h"
#include "search/RemoteSearch.h"
#include "search/TransmitterDatabase.h"
#include "search/UlsImport.h"
#include "store/LocalDatabase.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A record with these fields at their 1-based positions, padded with empty fields to the layout's length.
QString record(const QString& type, int length, const QMap<int, QString>& fields) {
    QStringList line(length, QString());
    line[0] = type;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        line[it.key() - 1] = it.value();
    return line.join('|');
}
QString hd(int id, const QString& call, const QString& status, const QString& service) {
    return record("HD", 51, {{2, QString::number(id)}, {5, call}, {6, status}, {7, service}});
}
QString en(int id, const QString& type, const QString& name) {
    return record("EN", 27, {{2, QString::number(id)}, {6, type}, {8, name}});
}
QString lo(int id, int number, const QString& city, const QString& county, const QString& state) {
    return record("LO", 51,
                  {{2, QString::number(id)}, {9, QString::number(number)}, {13, city}, {14, county}, {15, state}});
}
QString fr(const QString& id, const QString& location, const QString& mhz) {
    return record("FR", 30, {{2, id}, {5, "K" + id}, {7, location}, {11, mhz}});
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

private:
    PostgresServer m_server;
    QTemporaryDir m_dir;
    QStringList m_files; // licence files, as in the weekly download

    void write(const QString& name, const QStringList& lines) {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The published files end their lines with CR LF.
        file.write(lines.join("\r\n").toUtf8() + "\r\n");
        m_files << file.fileName();
    }

    // A search window's flow over the test server and a fresh local database.
    struct Flow {
        ScriptedPrompter prompter;
        LocalDatabase db;
        RemoteSearch search;
        QSignalSpy finished{&search, &RemoteSearch::finished};
        QSignalSpy results{&search, &RemoteSearch::resultsReady};
        QSignalSpy waiting{&search, &RemoteSearch::waitingChanged};
        Flow(const QString& folder, const QString& url, const QString& timeout = {})
            : db(LocalDatabase::pathForAppFolder(folder), prompter)
            , search(db, prompter, QStringLiteral("Valdoria2052/Pro"), withTimeout(url, timeout)) {}
        static RemoteDbUrl withTimeout(const QString& text, const QString& timeout) {
            RemoteDbUrl url = *RemoteDbUrl::parse(text);
            url.setTimeoutSeconds(timeout);
            return url;
        }
        // Waits until the waiting window is hidden again and the prompter has been asked.
        bool settle() {
            return QTest::qWaitFor([&] { return !search.isWaiting() && !prompter.calls().isEmpty(); }, 10000);
        }
    };

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        QStringList sql{
            QStringLiteral("CREATE TABLE RS_CODES (RSCODE VARCHAR(120))"),
            QStringLiteral("CREATE TABLE SPECTRUM1 (FREQUENCY NUMERIC(12,5), CALLSIGN VARCHAR(10), RADIO_SERV CHAR(2), "
                           "DBA_NAME VARCHAR(200), XMIT_CITY VARCHAR(40), XMIT_COUNT VARCHAR(60), XMIT_STATE CHAR(2))"),
            QStringLiteral("INSERT INTO RS_CODES VALUES ('PW Public Safety'), ('YW Trunked' || chr(13) || chr(10) || "
                           "'YG Business, Trunked')"),
            // 120 transmitters in Cook county, highest frequency first, so order comes only from the query.
            QStringLiteral(
                "INSERT INTO SPECTRUM1 SELECT 150 + (120 - n) * 0.0125, 'KC' || n, 'PW', 'COOK AGENCY ' || n, "
                "'CHICAGO', 'COOK', 'IL' FROM generate_series(1, 120) n"),
            QStringLiteral("INSERT INTO SPECTRUM1 VALUES (453.775, 'KAA308', 'PW', NULL, 'CICERO', 'COOK', 'IL'), "
                           "(8.5, 'KAB1', 'PW', 'O''BRIEN COUNTY', 'PRIMGHAR', 'O''BRIEN', 'IA'), "
                           "(155.13, 'KAB2', 'PW', 'IOWA PATROL', 'PRIMGHAR', 'O''BRIEN', 'IA'), "
                           "(151.625, 'KAB3', 'IG', 'FARM CO', 'PRIMGHAR', 'O''BRIEN', 'IA')"),
        };
        QVERIFY2(m_server.exec(QStringLiteral("radio"), sql), qPrintable(m_server.error()));
        // The licence files import into a database of their own.
        QVERIFY2(m_server.exec("postgres", {"CREATE DATABASE uls"}), qPrintable(m_server.error()));
        // The records of one licence are spread over four files, as in the weekly download.
        write("HD.dat", {hd(1001, "KAA100", "A", "PW"), hd(1002, "KAA200", "A", "PW"), hd(1003, "KAA300", "E", "IG"),
                         hd(1004, "KAA400", "A", "YW")});
        write("EN.dat", {en(1001, "CL", "JOHN CONTACT"), en(1001, "L", "SPRINGFIELD CITY OF"),
                         en(1002, "L", "O'BRIEN COUNTY"), en(1003, "L", "EXPIRED CO")});
        write("LO.dat", {lo(1001, 1, "Springfield", "Sangamon", "IL"), lo(1002, 1, "PRIMGHAR", "O'BRIEN", "IA"),
                         lo(1004, 1, "CHICAGO", "COOK", "IL")});
        write("FR.dat", {fr("1001", "1", "154.43000000"), fr("1001", "1", "155.10000000"),
                         fr("1001", "1", "154.43000000"), "garbage without fields", fr("1002", "1", "155.13"),
                         fr("1003", "1", "151.625"), fr("x1004", "1", "851.2125"), fr("1004", "1", "851.2125")});
    }

    void search_data() {
        QTest::addColumn<QString>("via");
        QTest::addColumn<QStringList>("criteria"); // state, service, county, city
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        const QString iowaFirst = "8.5,KAB1,PW,O'BRIEN COUNTY,PRIMGHAR,O'BRIEN,IA";
        const QString iowaLast = "155.13,KAB2,PW,IOWA PATROL,PRIMGHAR,O'BRIEN,IA";
        // The lowest 50 of 120, in ascending order.
        QTest::newRow("county in capitals, entry gives its code")
            << "postgresql" << QStringList{"IL", "PW Public Safety", "cook", ""} << 50
            << "150,KC120,PW,COOK AGENCY 120,CHICAGO,COOK,IL"
            << "150.6125,KC71,PW,COOK AGENCY 71,CHICAGO,COOK,IL";
        QTest::newRow("missing licensee, city in capitals")
            << "postgresql" << QStringList{"IL", "PW", "", "cicero"} << 1 << "453.775,KAA308,PW,,CICERO,COOK,IL"
            << "453.775,KAA308,PW,,CICERO,COOK,IL";
        // An ODBC data source that is not SQL Server gets LIMIT, as its own driver reports its kind.
        QTest::newRow("odbc, quote in the county")
            << "odbc" << QStringList{"IA", "PW", "o'brien", ""} << 2 << iowaFirst << iowaLast;
        QTest::newRow("sample") << "sample" << QStringList{"IA", "PW Public Safety", "o'brien", ""} << 4
                                << "8.5,KSA404,PW,O'BRIEN COUNTY EMERGENCY MANAGEMENT,PRIMGHAR,O'BRIEN,IA"
                                << "155.13,KSA401,PW,O'BRIEN COUNTY SHERIFF,PRIMGHAR,O'BRIEN,IA";
        QTest::newRow("Kansas is KA in the list, KS in the licence files")
            << "sample" << QStringList{"KA", "PW", "", ""} << 3
            << "154.89,KSA502,PW,SEDGWICK COUNTY SHERIFF,WICHITA,SEDGWICK,KA"
            << "155.31,KSA801,PW,SEDGWICK COUNTY EMERGENCY COMMUNICATIONS,WICHITA,SEDGWICK,KS";
    }
    void search() {
        QFETCH(QString, via);
        QFETCH(QStringList, criteria);
        QFETCH(int, count);
        const QString odbc = "odbc:DRIVER={PostgreSQL Unicode};SERVERNAME=" + m_server.socketFolder() +
                             ";PORT=5432;DATABASE=radio;UID=valdoria";
        TransmitterDatabase db(*RemoteDbUrl::parse(via == "sample" ? QString()
                                                   : via == "odbc" ? odbc
                                                                   : m_server.url()));
        const auto rows = db.search({criteria[0], criteria[1], criteria[2], criteria[3]});
        QVERIFY2(rows, qPrintable(db.error()));
        QCOMPARE(rows->size(), count);
        QTEST(rows->first().resultLine(), "first");
        QTEST(rows->last().resultLine(), "last");
        for (qsizetype i = 1; i < rows->size(); ++i)
            QVERIFY(rows->at(i - 1).frequency.toDouble() <= rows->at(i).frequency.toDouble());
    }

    void searchSql_eachDialectLimitsToFifty() {
        QCOMPARE(TransmitterDatabase::searchSql(true, true, false),
                 "SELECT TOP 50 FREQUENCY, CALLSIGN, RADIO_SERV, DBA_NAME, XMIT_CITY, XMIT_COUNT, XMIT_STATE FROM "
                 "SPECTRUM1 WHERE RADIO_SERV = ? AND XMIT_STATE IN (?, ?) AND XMIT_COUNT = ? ORDER BY FREQUENCY ASC");
        QVERIFY(TransmitterDatabase::searchSql(false, false, true)
                    .endsWith("AND XMIT_CITY = ? ORDER BY FREQUENCY ASC LIMIT 50"));
    }

    void sfreq_data() {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<QString>("text");
        QTest::newRow("two integer digits at least") << 8.5 << "08.5000";
        QTest::newRow("four integer digits") << 1000.0 << "1000.0000";
    }
    void sfreq() {
        QFETCH(double, mhz);
        QFETCH(QString, text);
        QCOMPARE(TransmitterRow::sfreqText(mhz), text);
    }

    void serviceCodes_lineBreakGivesTwoEntries() {
        TransmitterDatabase db(*RemoteDbUrl::parse(m_server.url()));
        const auto codes = db.serviceCodes();
        QVERIFY2(codes, qPrintable(db.error()));
        QCOMPARE(*codes, QStringList({"PW Public Safety", "YW Trunked", "YG Business, Trunked"}));
    }

    void view_copiesIntoOrvFreqsWithSfreq() {
        Flow flow(m_dir.filePath("view"), m_server.url());
        QVERIFY(OrvFreqs::replace(flow.db, {{8.5, "OLD", {}, {}, {}, {}, {}}}));
        flow.prompter.queueConfirm(true);
        flow.search.search({"IL", "PW Public Safety", "cook", ""});
        QVERIFY(flow.settle());
        QCOMPARE(flow.prompter.calls().first().text,
                 "Your search returned 50 records.\r\nWould you like to view them now?");
        QTRY_COMPARE(flow.results.size(), 1);
        QCOMPARE(flow.finished.size(), 1);
        const auto rows = flow.db.select("SELECT SFREQ, FREQUENCY, COMPANY_NAME, ALPHA_TAG FROM OrvFreqs");
        QCOMPARE(rows->size(), 50);
        QCOMPARE(rows->at(1).value(0).toString(), "150.0125");
        QCOMPARE(rows->first().value(3).toString(), "Imported - OrvFreqs");
        const QStringList lines = flow.results.first().first().toString().split("\r\n");
        QCOMPARE(lines.size(), 50);
        QCOMPARE(lines.first(), "150,KC120,PW,COOK AGENCY 120,CHICAGO,COOK,IL");
    }

    void answers_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("closes");
        QTest::newRow("found, not viewed")
            << "IA" << false << "Your search returned 2 records.\r\nWould you like to view them now?" << true;
        QTest::newRow("none, search again")
            << "WY" << true << "Your search didn't return any records.\r\nSearch again?" << false;
        QTest::newRow("none, done") << "WY" << false << "Your search didn't return any records.\r\nSearch again?"
                                    << true;
    }
    void answers() {
        QFETCH(QString, state);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        QFETCH(bool, closes);
        Flow flow(m_dir.filePath(QTest::currentDataTag()), m_server.url());
        QVERIFY(OrvFreqs::replace(flow.db, {{8.5, "KEPT", {}, {}, {}, {}, {}}}));
        flow.prompter.queueConfirm(answer);
        flow.search.search({state, "PW", "", ""});
        QVERIFY(flow.settle());
        QCOMPARE(flow.prompter.calls().first().text, question);
        QTest::qWait(20);
        QCOMPARE(flow.finished.size(), closes ? 1 : 0);
        QCOMPARE(flow.db.select("SELECT CALLSIGN FROM OrvFreqs")->first().value(0).toString(), "KEPT");
        QCOMPARE(flow.results.size(), 0);
    }

    void unreachableServer_namesServerNeverPassword() {
        const QString url = QStringLiteral("postgresql://bob:Pa55word@/radio?host=%1&port=1").arg(m_dir.path());
        Flow flow(m_dir.filePath("unreachable"), url);
        flow.search.start();
        QVERIFY(flow.settle());
        const QString message = flow.prompter.calls().first().text;
        QVERIFY2(message.contains("PostgreSQL server " + m_dir.path() + ":1, database radio"), qPrintable(message));
        QVERIFY(!message.contains("Pa55word"));
        QTRY_COMPARE(flow.finished.size(), 1);
    }

    // Another session holds SPECTRUM1 locked: the search ends after its time-out with a message naming the
    // server, and Cancel still lets go of it at once, hides the waiting window and drops the late answer.
    void lockedTable_searchEndsAfterTimeout_cancelStillWorks_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("waits for the time-out") << false;
        QTest::newRow("cancelled meanwhile") << true;
    }
    void lockedTable_searchEndsAfterTimeout_cancelStillWorks() {
        QFETCH(bool, cancel);
        {
            QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QTest::currentDataTag());
            locker.setHostName(m_server.socketFolder());
            locker.setPort(PostgresServer::kPort);
            locker.setUserName(QStringLiteral("valdoria"));
            locker.setDatabaseName(QStringLiteral("radio"));
            QVERIFY2(locker.open(), qPrintable(locker.lastError().text()));
            QSqlQuery lock(locker);
            QVERIFY(lock.exec("BEGIN"));
            QVERIFY(lock.exec("LOCK TABLE SPECTRUM1 IN ACCESS EXCLUSIVE MODE"));
            const auto release = qScopeGuard([&lock] { lock.exec("ROLLBACK"); });

            Flow flow(m_dir.filePath(QTest::currentDataTag()), m_server.url(), QStringLiteral("1"));
            flow.search.search({"IL", "PW", "", ""});
            QVERIFY(flow.search.isWaiting());
            if (cancel) {
                QTest::qWait(200);
                flow.search.cancelWait();
                QVERIFY(!flow.search.isWaiting());
                QTest::qWait(1500);
                QVERIFY(flow.prompter.calls().isEmpty());
                QCOMPARE(flow.finished.size(), 0);
                QCOMPARE(flow.waiting.size(), 2);
            } else {
                QVERIFY(QTest::qWaitFor([&] { return !flow.prompter.calls().isEmpty(); }, 15000));
                const QString message = flow.prompter.calls().first().text;
                QVERIFY2(message.startsWith("The search failed on PostgreSQL server " + m_server.socketFolder() +
                                            ":5432, database radio: no answer within 1 s"),
                         qPrintable(message));
                QVERIFY(!flow.search.isWaiting());
            }
        }
        QSqlDatabase::removeDatabase(QTest::currentDataTag());
    }

    void url_passwordNeverShown_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("withoutPassword");
        QTest::newRow("postgresql") << "postgresql://bob:s%40cret@db.example.org:5433/radio"
                                    << "PostgreSQL server db.example.org:5433, database radio"
                                    << "postgresql://bob@db.example.org:5433/radio";
        QTest::newRow("odbc") << "odbc:DRIVER={ODBC Driver 18 for SQL Server};SERVER=sql1;DATABASE=ValdoriaPro;UID=sa;"
                                 "PWD={s@cret}"
                              << "server sql1, database ValdoriaPro"
                              << "odbc:DRIVER={ODBC Driver 18 for SQL Server};SERVER=sql1;DATABASE=ValdoriaPro;UID=sa";
    }
    void url_passwordNeverShown() {
        QFETCH(QString, url);
        QFETCH(QString, display);
        QFETCH(QString, withoutPassword);
        const auto parsed = RemoteDbUrl::parse(url);
        QVERIFY(parsed);
        QCOMPARE(parsed->password(), "s@cret");
        QCOMPARE(parsed->displayName(), display);
        QCOMPARE(parsed->withoutPassword(), withoutPassword);
        QVERIFY(!parsed->redacted().contains("cret"));
        QCOMPARE(RemoteDbUrl::parse(parsed->withPassword("s@cret"))->password(), "s@cret");
    }

    // The settings dialog's fields make the URL; it reads back to the same server, database, user and password.
    void url_fromTheDialogsFields_data() {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("readBack"); // host, port, database, user, password
        QTest::newRow("server") << RemoteDbUrl::postgresText("db.example.org", 5432, "fcc", "radio", "pa:ss@word")
                                << "postgresql://radio:pa:ss%40word@db.example.org:5432/fcc"
                                << QStringList{"db.example.org", "5432", "fcc", "radio", "pa:ss@word"};
        QTest::newRow("socket folder") << RemoteDbUrl::postgresText("/run/postgresql", 5432, "fcc", "", "")
                                       << "postgresql://localhost:5432/fcc?host=/run/postgresql"
                                       << QStringList{"/run/postgresql", "5432", "fcc", "", ""};
        QTest::newRow("sqlite") << RemoteDbUrl::sqliteText("/home/me/fcc db.sqlite") << "sqlite:/home/me/fcc db.sqlite"
                                << QStringList{"", "-1", "/home/me/fcc db.sqlite", "", ""};
        QTest::newRow("odbc data source")
            << RemoteDbUrl::odbcText("Licences", "sa", "se;cret") << "odbc:DSN=Licences;UID=sa;PWD={se;cret}"
            << QStringList{"", "-1", "DSN=Licences;UID=sa;PWD={se;cret}", "", "se;cret"};
    }
    void url_fromTheDialogsFields() {
        QFETCH(QString, made);
        QFETCH(QString, url);
        QFETCH(QStringList, readBack);
        QCOMPARE(made, url);
        const auto parsed = RemoteDbUrl::parse(made);
        QVERIFY(parsed);
        QCOMPARE(QStringList({parsed->host(), QString::number(parsed->port()), parsed->databaseName(),
                              parsed->userName(), parsed->password()}),
                 readBack);
    }

    void import_data() {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("sqlite file") << false;
        QTest::newRow("postgresql") << true;
    }
    void import() {
        QFETCH(bool, postgres);
        const QString url = postgres ? m_server.url("uls") : "sqlite:" + m_dir.filePath("transmitters.sqlite");
        const QStringList expected{
            "154.43,KAA100,PW,SPRINGFIELD CITY OF,SPRINGFIELD,SANGAMON,IL",
            "155.1,KAA100,PW,SPRINGFIELD CITY OF,SPRINGFIELD,SANGAMON,IL",
            "155.13,KAA200,PW,O'BRIEN COUNTY,PRIMGHAR,O'BRIEN,IA",
            "851.2125,KAA400,YW,,CHICAGO,COOK,IL",
        };
        // Twice: the second run replaces each licence's rows with the same rows.
        for (int run = 0; run < 2; ++run) {
            TransmitterDatabase db(*RemoteDbUrl::parse(url), TransmitterDatabase::Access::ReadWrite);
            const QList<UlsImport::FileReport> reports = UlsImport(db).run(m_files);
            QCOMPARE(reports.size(), 4);
            const UlsImport::FileReport& frFile = reports.last();
            QVERIFY2(frFile.ok, qPrintable(frFile.error));
            QCOMPARE((QList<qint64>{frFile.rows, frFile.malformed, frFile.firstMalformedLine}),
                     (QList<qint64>{4, 2, 4}));
            QStringList found;
            QSqlQuery query(db.database());
            QVERIFY(query.exec("SELECT FREQUENCY, CALLSIGN, RADIO_SERV, DBA_NAME, XMIT_CITY, XMIT_COUNT, XMIT_STATE "
                               "FROM SPECTRUM1 ORDER BY FREQUENCY"));
            while (query.next()) {
                found << TransmitterRow{query.value(0).toDouble(),
                                        query.value(1),
                                        query.value(2),
                                        query.value(3),
                                        query.value(4),
                                        query.value(5),
                                        query.value(6)}
                             .resultLine();
            }
            QCOMPARE(found, expected);
            QVERIFY(query.exec("SELECT RSCODE FROM RS_CODES ORDER BY RSCODE"));
            QStringList codes;
            while (query.next())
                codes << query.value(0).toString();
            QCOMPARE(codes, QStringList({"PW Public Safety Pool, Conventional", "YW Public Safety Pool, Trunked"}));
        }
        // What was imported is found by the search.
        TransmitterDatabase db(*RemoteDbUrl::parse(url));
        QCOMPARE(db.search({"IA", "PW", "o'brien", ""})->size(), 1);
    }

    // Lines that must count as malformed and be skipped, between two good frequencies of licence 1001.
    void badLinesAreCountedAndSkipped_data() {
        QTest::addColumn<QByteArray>("frFile");
        QTest::addColumn<QList<qint64>>("counts"); // lines, rows, malformed lines, the first of them
        const auto between = [](const QString& bad) {
            return (fr("1001", "", "154.43") + "\r\n" + bad + "\r\n" + fr("1001", "", "155.1") + "\r\n").toLatin1();
        };
        const QList<qint64> oneBad{3, 2, 1, 2};
        QTest::newRow("not a number") << between(fr("1001", "1", "nan")) << oneBad;
        QTest::newRow("above 300 GHz") << between(fr("1001", "1", "300000.5")) << oneBad;
        // A whole record whose trailing field runs past 64 KiB.
        QTest::newRow("a line of 100 KiB")
            << between(fr("1001", "", "154.5") + "|" + QString(100 * 1024, 'x')) << oneBad;
        QTest::newRow("a file without line ends is one malformed line")
            << fr("1001", "", "154.43").toLatin1().repeated(4000) << QList<qint64>{1, 0, 1, 1};
    }
    void badLinesAreCountedAndSkipped() {
        QFETCH(QByteArray, frFile);
        QFETCH(QList<qint64>, counts);
        QTemporaryDir dir;
        const auto file = [&dir](const QString& name, const QByteArray& text) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(text);
            return f.fileName();
        };
        const QStringList files{file("HD.dat", hd(1001, "KAA100", "A", "PW").toLatin1() + "\r\n"),
                                file("FR.dat", frFile)};
        TransmitterDatabase db(*RemoteDbUrl::parse("sqlite:" + dir.filePath("t.sqlite")),
                               TransmitterDatabase::Access::ReadWrite);
        const UlsImport::FileReport report = UlsImport(db).run(files).last();
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE((QList<qint64>{report.lines, report.rows, report.malformed, report.firstMalformedLine}), counts);
        QSqlQuery query(db.database());
        QVERIFY(query.exec("SELECT FREQUENCY FROM SPECTRUM1 ORDER BY FREQUENCY"));
        QStringList found;
        while (query.next())
            found << query.value(0).toString();
        QCOMPARE(found, counts[1] ? QStringList({"154.43", "155.1"}) : QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "test_search.moc"
