// Connections: opening by the various descriptions, scripts, and what bad
// input gets.
#include <gtest/gtest.h>

#include "shared/CDB.h"
#include "shared/DbTestSupport.h"
#include "shared/DispatchDB.h"
#include "shared/OdbcDB.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bm {
namespace {

// Collects the first column of each row as text. A failed allocation or query returns an empty
// vector, just like a query without rows, so callers compare against values they expect. Once
// allocated, the statement is freed whether or not the query worked.
std::vector<std::string> Column(CDB &db, const std::string &sql) {
  std::vector<std::string> values;
  StmtHandle stmt = nullptr;
  if (!CDB::isOK(db.AllocStmt(&stmt)))
    return values;
  if (CDB::isOK(db.Execute(sql, stmt))) {
    std::string v;
    while (CDB::isOK(db.Fetch(stmt)))
      if (CDB::isOK(db.GetData(1, v, stmt)))
        values.push_back(v);
  }
  db.FreeStmt(stmt);
  return values;
}

// Fills in the data source only. The tests pass file paths this way as well as names of configured
// sources.
CONN_INFO Source(const std::string &name) {
  CONN_INFO info;
  info.kind = 2;
  info.dataSource = name;
  return info;
}

CONN_INFO Driver(const std::string &text) {
  CONN_INFO info;
  info.kind = 1;
  info.connectString = text;
  return info;
}

// A loopback port where nothing listens.
int ClosedPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 from the zeroed address lets the system pick a free port, which getsockname then reads
  // back. The socket is closed without a call to listen, so a connection to that port finds no
  // server.
  bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len);
  close(s);
  return ntohs(addr.sin_port);
}

// Serves both to check that the driver is present and as the DRIVER value, so the driver need not
// be registered under a name.
const char *kPgDriver = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so";

TEST(CDBTest, ConInfoNeverShowsAPassword) {
  CONN_INFO a = Driver("DRIVER={X};UID=me;PWD=s3cret;Port=1");
  // The mask is five asterisks for a password of six characters, so its length does not show
  // either.
  EXPECT_EQ(a.ConInfo(), "DRIVER={X};UID=me;PWD=*****;Port=1");
  // Inside braces a semicolon is part of the value and }} stands for one brace, so the password is
  // a;b};c. Masking only up to the first semicolon would leave the rest of it readable.
  CONN_INFO b = Driver("Password={a;b}};c};Server=h");
  EXPECT_EQ(b.ConInfo(), "Password=*****;Server=h");
  CONN_INFO c = Source("sales");
  c.user = "me";
  c.password = "s3cret";
  EXPECT_EQ(c.ConInfo(), "sales (me)");
  // The key is matched without regard to letter case, the spaces around the key and value are
  // dropped, and the braces are undone: {a;b}}c} gives a;b}c.
  EXPECT_EQ(ConnectStringValue("dbq = {a;b}}c} ; ReadOnly=1", "DBQ"), "a;b}c");
  // An absent key gives the empty string, so it cannot be told apart from a key with an empty
  // value.
  EXPECT_EQ(ConnectStringValue("DBQ=x", "ReadOnly"), "");
}

TEST(CDBTest, PathOrDriverStringOpensAnSqliteFile) {
  test::TempDir dir;
  std::string path = dir.File("d.sqlite");
  test::MakeSqlite(path, "create table t (v); insert into t values ('a');");
  // The second description names the Access driver but points to an SQLite file, and it must open
  // all the same: the content of the file decides, not the driver named.
  for (const CONN_INFO &info :
       {Source(path),
        Driver("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + path + ";")}) {
    auto db = CDB::newDB(0);
    ASSERT_TRUE(CDB::isOK(db->Open(info))) << db->lastError;
    EXPECT_TRUE(db->IsConnected());
    EXPECT_EQ(Column(*db, "select v from t"), std::vector<std::string>{"a"});
    EXPECT_EQ(db->quoteOpen, '"');
    db->Disconnect();
    EXPECT_FALSE(db->IsConnected());
  }
}

TEST(CDBTest, ScriptsRunEveryStatementOnTheConnectionsOwnStatement) {
  test::TempDir dir;
  std::string path = dir.File("s.db");
  test::MakeSqlite(path, "");
  auto db = CDB::newDB(0);
  ASSERT_TRUE(CDB::isOK(db->Open(Source(path))));
  // A null handle runs the script on the connection's own statement. The comment after the last
  // semicolon must not count as one more statement that fails.
  EXPECT_TRUE(CDB::isOK(db->Execute(
      "create table runs (f text);\n insert into runs values ('1');"
      "insert into runs values ('2'); -- done\n",
      nullptr)))
      << db->lastError;
  // Ends the work on the connection's own statement before Column runs a query on a separate one.
  db->EndStatement(nullptr);
  EXPECT_EQ(Column(*db, "select f from runs order by f"),
            (std::vector<std::string>{"1", "2"}));
  // A failing statement stops the script with the database's message.
  EXPECT_FALSE(CDB::isOK(
      db->Execute("insert into runs values ('3'); insert into nosuch values "
                  "(1); insert into runs values ('4')",
                  nullptr)));
  EXPECT_NE(db->lastError.find("nosuch"), std::string::npos) << db->lastError;
  db->EndStatement(nullptr);
  // Rows 1 and 2 come from the first script and 3 from the statement before the failing one, which
  // stays in effect. The insert of 4 is not reached.
  EXPECT_EQ(Column(*db, "select count(*) from runs"),
            std::vector<std::string>{"3"});
}

TEST(CDBTest, BadFilesGiveAClearMessage) {
  test::TempDir dir;
  std::string text = dir.File("notes.txt");
  test::WriteFile(text, "just some text\n");
  std::string jet = dir.File("old.mdb");
  // The length is passed because the text contains zero bytes; without it the string would end
  // before its first character. The 4 leading bytes, 15 letters and spaces and the closing zero
  // make 20.
  test::WriteFile(jet, std::string("\0\1\0\0Standard Jet DB\0", 20) +
                           std::string(200, '\0'));
  // The expected text is a fragment, so the wording around it may change. The rows cover missing
  // files, files of the wrong kind, a directory where a file is needed, and descriptions with
  // nothing to open.
  struct Case {
    CONN_INFO info;
    std::string expected; // part of lastError
  } cases[] = {
      {Driver("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" +
              dir.File("none.mdb") + ";"),
       "none.mdb"},
      {Driver("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + text + ";"),
       "neither an SQLite nor an Access database"},
      {Driver("DRIVER={Microsoft Excel Driver (*.xls)};DBQ=" +
              dir.File("none.xls") + ";"),
       "none.xls"},
      {Driver("DRIVER={Microsoft Excel Driver (*.xls)};DBQ=" + jet + ";"),
       "not a spreadsheet"},
      {Driver("DRIVER={Microsoft Excel Driver (*.xls)};DBQ=" + dir.path + ";"),
       "not a file"},
      {Driver(""), "No connection string"},
      {CONN_INFO{}, "No connection"},
  };
  for (const Case &c : cases) {
    auto db = CDB::newDB(0);
    EXPECT_FALSE(CDB::isOK(db->Open(c.info))) << c.info.ConInfo();
    EXPECT_NE(db->lastError.find(c.expected), std::string::npos)
        << c.info.ConInfo() << ": " << db->lastError;
    EXPECT_FALSE(db->IsConnected());
    std::string v;
    StmtHandle stmt = nullptr;
    // After a failed Open each of these calls has to return an error, even with a null handle,
    // because callers may go on without having checked Open.
    EXPECT_FALSE(CDB::isOK(db->AllocStmt(&stmt)));
    EXPECT_FALSE(CDB::isOK(db->Execute("select 1", nullptr)));
    EXPECT_FALSE(CDB::isOK(db->Fetch(nullptr)));
    EXPECT_FALSE(CDB::isOK(db->GetData(1, v, nullptr)));
  }
}

TEST(CDBTest, AccessFileWithoutTheDriverNamesThePackage) {
  for (const std::string &name : OdbcDB::DriverNames())
    if (name.find("MDBTools") != std::string::npos)
      GTEST_SKIP() << "the MDBTools driver is installed";
  // The library can be on disk without being listed by the driver manager, so both places are
  // checked. With the driver present, Open would not end in the message expected here.
  if (access("/usr/lib/x86_64-linux-gnu/odbc/libmdbodbc.so", F_OK) == 0)
    GTEST_SKIP() << "the MDBTools driver is installed";
  test::TempDir dir;
  std::string jet = dir.File("old.mdb");
  test::WriteFile(jet, std::string("\0\1\0\0Standard Jet DB\0", 20) +
                           std::string(200, '\0'));
  auto db = CDB::newDB(0);
  EXPECT_FALSE(CDB::isOK(db->Open(Source(jet))));
  EXPECT_NE(db->lastError.find("odbc-mdbtools"), std::string::npos)
      << db->lastError;
}

TEST(CDBTest, OdbcFailuresCarryTheDriverManagersMessage) {
  auto db = CDB::newDB(0);
  // The connection string contains a password, and the message about the failure must not repeat
  // it.
  EXPECT_FALSE(CDB::isOK(db->Open(Driver("DRIVER={No Such Driver};PWD=pw1;"))));
  EXPECT_FALSE(db->lastError.empty());
  EXPECT_EQ(db->lastError.find("pw1"), std::string::npos);
  // The same object is opened again after a failure, this time by source name, and lastError must
  // then hold the driver manager's message with its SQLSTATE.
  EXPECT_FALSE(CDB::isOK(db->Open(Source("no-such-data-source"))));
  EXPECT_NE(db->lastError.find("SQLSTATE"), std::string::npos)
      << db->lastError;
}

TEST(CDBTest, DownServerFailsInsteadOfHanging) {
  if (access(kPgDriver, R_OK) != 0)
    GTEST_SKIP() << "no PostgreSQL ODBC driver";
  auto db = CDB::newDB(0);
  // The address is local and the port has no listener, so the attempt is refused at once and no
  // server or network is needed.
  std::string conn = "DRIVER=" + std::string(kPgDriver) +
                     ";Servername=127.0.0.1;Port=" +
                     std::to_string(ClosedPort()) +
                     ";Database=x;UID=u;PWD=hush42;";
  EXPECT_FALSE(CDB::isOK(db->Open(Driver(conn))));
  EXPECT_FALSE(db->lastError.empty());
  EXPECT_EQ(db->lastError.find("hush42"), std::string::npos);
  // The connection details remain in connInfo after the failure, so their printable form is
  // checked for the password as well as the message.
  EXPECT_EQ(db->connInfo.ConInfo().find("hush42"), std::string::npos);
}

// Takes the server's details from the environment. A skip in SetUp keeps the test body from
// running, so the tests can count on a source name and a connection string being set; user and
// password may be empty.
class PostgresTest : public testing::Test {
protected:
  void SetUp() override {
    dsn = Env("BRINDLEMARK_PG_DSN");
    user = Env("BRINDLEMARK_PG_USER");
    password = Env("BRINDLEMARK_PG_PASSWORD");
    conn = Env("BRINDLEMARK_PG_CONN");
    if (dsn.empty() || conn.empty())
      GTEST_SKIP() << "no PostgreSQL test server (run under "
                      "scripts/with-postgres.sh)";
  }
  static std::string Env(const char *name) {
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    const char *v = std::getenv(name);
    return v ? v : "";
  }
  std::string dsn, user, password, conn;
};

TEST_F(PostgresTest, RefusedLoginKeepsTheServersReasonButNotThePassword) {
  auto db = CDB::newDB(0);
  CONN_INFO info = Source(dsn);
  info.user = user;
  // The prefix makes the password differ from the real one and keeps it from being empty. The
  // search for it in the message below would otherwise match at position 0.
  info.password = "wrong-" + password;
  EXPECT_FALSE(CDB::isOK(db->Open(info)));
  EXPECT_NE(db->lastError.find("password authentication failed"),
            std::string::npos)
      << db->lastError;
  EXPECT_EQ(db->lastError.find(info.password), std::string::npos);
}

TEST_F(PostgresTest, DriverStringConnectsAndReportsQuoteCharacters) {
  auto db = CDB::newDB(0);
  ASSERT_TRUE(CDB::isOK(db->Open(Driver(conn)))) << db->lastError;
  EXPECT_EQ(db->quoteOpen, '"');
  EXPECT_EQ(db->quoteClose, '"');
  EXPECT_EQ(Column(*db, "select 6 * 7"), std::vector<std::string>{"42"});
  EXPECT_EQ(db->connInfo.ConInfo().find(password), std::string::npos);
  // Reconnecting another object to the same source.
  auto other = CDB::newDB(db->dsType);
  // The second object takes its connection details from the first, which is still open, and is
  // created with the same dsType.
  EXPECT_TRUE(CDB::isOK(other->Connect(*db))) << other->lastError;
  EXPECT_EQ(Column(*other, "select 'x'"), std::vector<std::string>{"x"});
}

TEST_F(PostgresTest, ScriptErrorsAreReported) {
  auto db = CDB::newDB(0);
  ASSERT_TRUE(CDB::isOK(db->Open(Driver(conn))));
  // The first statement succeeds and the second does not, so the result has to reflect the whole
  // script and not just its start.
  EXPECT_FALSE(CDB::isOK(db->Execute("select 1; select * from nosuchtable", nullptr)));
  EXPECT_NE(db->lastError.find("nosuchtable"), std::string::npos)
      << db->lastError;
  db->EndStatement(nullptr);
  // The failed script must not block the connection: once its statement is ended, the next one
  // runs.
  EXPECT_TRUE(CDB::isOK(db->Execute("select 1", nullptr))) << db->lastError;
  db->EndStatement(nullptr);
}

TEST_F(PostgresTest, ServerGoneMidRunFailsTheNextStatement) {
  auto db = CDB::newDB(0);
  ASSERT_TRUE(CDB::isOK(db->Open(Driver(conn))));
  // The server ends this very session, as when it goes down.
  db->Execute("select pg_terminate_backend(pg_backend_pid())", nullptr);
  db->EndStatement(nullptr);
  StmtHandle stmt = nullptr;
  // The result is not checked, because with the session gone this call may already fail. What
  // matters is that Execute and Fetch report an error afterwards.
  db->AllocStmt(&stmt);
  EXPECT_FALSE(CDB::isOK(db->Execute("select 1", stmt)));
  EXPECT_FALSE(db->lastError.empty());
  EXPECT_FALSE(CDB::isOK(db->Fetch(stmt)));
  db->FreeStmt(stmt);
}

} // namespace
} // namespace bm
