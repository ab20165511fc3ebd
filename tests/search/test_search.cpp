#include "PostgresServer.h"
#include "ScriptedPrompter.h"
#include "search/OrvFreqs.h"
#include "search/RemoteDbUrl.h"
#include "search/RemoteSearch.h"
#include "search/TransmitterDatabase.h"
#include "store/LocalDatabase.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSearch : public QObject {
    Q_OBJECT

private:
    PostgresServer m_server;
    QTemporaryDir m_dir;

    // A search window's flow over the test server and a fresh local database.
    struct Flow {
        ScriptedPrompter prompter;
        LocalDatabase db;
        RemoteSearch search;
        QSignalSpy finished{&search, &RemoteSearch::finished};
        QSignalSpy results{&search, &RemoteSearch::resultsReady};
        QSignalSpy waiting{&search, &RemoteSearch::waitingChanged};
        Flow(const QString& folder, const QString& url)
            : db(LocalDatabase::pathForAppFolder(folder), prompter)
            , search(db, prompter, QStringLiteral("Valdoria2052/Pro"), *RemoteDbUrl::parse(url)) {}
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
    }

    void search_data() {
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("county");
        QTest::addColumn<QString>("city");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The lowest 50 of 120, in ascending order.
        QTest::newRow("county in capitals, entry gives its code")
            << "postgresql"
            << "IL"
            << "PW Public Safety"
            << "cook"
            << "" << 50 << "150,KC120,PW,COOK AGENCY 120,CHICAGO,COOK,IL"
            << "150.6125,KC71,PW,COOK AGENCY 71,CHICAGO,COOK,IL";
        QTest::newRow("quote in the county") << "postgresql"
                                             << "IA"
                                             << "PW"
                                             << "O'Brien"
                                             << "" << 2 << "8.5,KAB1,PW,O'BRIEN COUNTY,PRIMGHAR,O'BRIEN,IA"
                                             << "155.13,KAB2,PW,IOWA PATROL,PRIMGHAR,O'BRIEN,IA";
        QTest::newRow("missing licensee, city in capitals") << "postgresql"
                                                            << "IL"
                                                            << "PW"
                                                            << ""
                                                            << "cicero" << 1 << "453.775,KAA308,PW,,CICERO,COOK,IL"
                                                            << "453.775,KAA308,PW,,CICERO,COOK,IL";
        // An ODBC data source that is not SQL Server gets LIMIT, as its own driver reports its kind.
        QTest::newRow("odbc") << "odbc"
                              << "IA"
                              << "PW"
                              << "o'brien"
                              << "" << 2 << "8.5,KAB1,PW,O'BRIEN COUNTY,PRIMGHAR,O'BRIEN,IA"
                              << "155.13,KAB2,PW,IOWA PATROL,PRIMGHAR,O'BRIEN,IA";
        QTest::newRow("nothing found") << "postgresql"
                                       << "WY"
                                       << "PW"
                                       << ""
                                       << "" << 0 << ""
                                       << "";
        QTest::newRow("sample") << "sample"
                                << "IA"
                                << "PW Public Safety"
                                << "o'brien"
                                << "" << 4 << "8.5,KSA404,PW,O'BRIEN COUNTY EMERGENCY MANAGEMENT,PRIMGHAR,O'BRIEN,IA"
                                << "155.13,KSA401,PW,O'BRIEN COUNTY SHERIFF,PRIMGHAR,O'BRIEN,IA";
        QTest::newRow("Kansas is KA in the list, KS in the licence files")
            << "sample"
            << "KA"
            << "PW"
            << ""
            << "" << 3 << "154.89,KSA502,PW,SEDGWICK COUNTY SHERIFF,WICHITA,SEDGWICK,KA"
            << "155.31,KSA801,PW,SEDGWICK COUNTY EMERGENCY COMMUNICATIONS,WICHITA,SEDGWICK,KS";
    }
    void search() {
        QFETCH(QString, via);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QString odbc = "odbc:DRIVER={PostgreSQL Unicode};SERVERNAME=" + m_server.socketFolder() +
                             ";PORT=5432;DATABASE=radio;UID=valdoria";
        TransmitterDatabase db(*RemoteDbUrl::parse(via == "sample" ? QString()
                                                   : via == "odbc" ? odbc
                                                                   : m_server.url()));
        QFETCH(QString, state);
        QFETCH(QString, service);
        QFETCH(QString, county);
        QFETCH(QString, city);
        const auto rows = db.search({state, service, county, city});
        QVERIFY2(rows, qPrintable(db.error()));
        QCOMPARE(rows->size(), count);
        if (count == 0)
            return;
        QCOMPARE(rows->first().resultLine(), first);
        QCOMPARE(rows->last().resultLine(), last);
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
        QTest::newRow("four decimals") << 154.25 << "154.2500";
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

    void cancelWhileWaiting_keepsWindowAndDropsAnswer() {
        Flow flow(m_dir.filePath("cancel"), m_server.url());
        flow.search.search({"IL", "PW", "cook", ""});
        flow.search.cancelWait();
        QTest::qWait(300);
        QVERIFY(flow.prompter.calls().isEmpty());
        QCOMPARE(flow.finished.size(), 0);
        QCOMPARE(flow.waiting.size(), 2);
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
};

QTEST_GUILESS_MAIN(TestSearch)
#include "test_search.moc"
