// Users and the connection component.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "appserver/users.h"
#include "data/server_connection.h"
#include "server_fixture.h"

namespace {

using testing_support::ServerTest;

// Signs users in at two levels: straight through the server's Login, and through the client's
// connection component, which finds a server by name or GUID and hands it the database path, user
// and password. The fixture registers the embedded server on top of the base setup, because the
// connection tests look it up by identity while the others use server_ directly. Refusals arrive
// as rtl::EDatabaseError, and a refused connection must also stay unconnected.
class LoginTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    appserver::RegisterEmbeddedServer();
  }
};

TEST_F(LoginTest, DemoUsersGetTheirValues) {
  struct Case {
    const char* user;
    const char* password;
    const char* type;
    const char* insert;
    const char* modify;
    bool audit;
  } cases[] = {{"ADMIN", "admin", "D", "S", "S", false},
               {"consulta", "consulta", "C", "N", "N", false},
               {"AUDITOR", "auditor", "A", "N", "N", true},
               {"NOMINA", "nomina", "C", "S", "S", false},
               {"ANALISTA", "analista", "C", "S", "S", false},
               {"DIGITA", "digita", "C", "S", "N", false}};
  for (const Case& c : cases) {
    data::UserValues u = server_->Login(c.user, c.password);
    // The driver is the same for the whole table, whatever the user's type or rights.
    EXPECT_EQ(u.driver, "MSSQL") << c.user;
    EXPECT_EQ(u.userType, c.type) << c.user;
    EXPECT_EQ(u.insertRight, c.insert) << c.user;
    EXPECT_EQ(u.modifyRight, c.modify) << c.user;
    EXPECT_EQ(u.auditUser, c.audit) << c.user;
  }
  EXPECT_EQ(server_->Login("ADMIN", "admin").employeeCode, 79123456.0);
  // The name is matched without regard to case and the stored spelling comes back: "consulta"
  // gives "CONSULTA".
  EXPECT_EQ(server_->Login("consulta", "consulta").userCode, "CONSULTA");
}

TEST_F(LoginTest, WrongPasswordOrUserIsRefusedWithoutShowingThePassword) {
  // Passwords are compared exactly: "Admin" fails by its case and "admin " by its trailing space.
  // An unknown user fails like a known one with a wrong password.
  const char* attempts[][2] = {
      {"ADMIN", "Admin"}, {"ADMIN", ""}, {"NADIE", "s3cr3t-Intento"}, {"ADMIN", "admin "}};
  for (const auto& a : attempts) {
    try {
      server_->Login(a[0], a[1]);
      ADD_FAILURE() << "accepted " << a[0];
    } catch (const rtl::EDatabaseError& e) {
      // Comparing the whole text proves two things: the attempted password is not in it, and the
      // reply does not tell whether the user exists.
      EXPECT_EQ(e.Message(), "Usuario o contraseña no válidos.");
    }
  }
}

TEST_F(LoginTest, NoPasswordIsStoredInTheClear) {
  // An unusual password, so that finding it in the file's bytes could not be a coincidence.
  std::string hash = appserver::HashPassword("Zq7-clave-distinta");
  server_->Db().Exec(
      "INSERT INTO GN_USUAR (COD_USUA, PAS_USUA, TIP_USUA, PER_INSE, PER_MODI, "
      "USU_AUDI) VALUES ('PRUEBA', '" +
      hash + "', 'C', 'S', 'N', 'N')");
  EXPECT_EQ(server_->Login("prueba", "Zq7-clave-distinta").insertRight, "S");
  server_.reset();  // everything written to the file
  std::string bytes;
  // The log file may be gone after the close; a stream that did not open simply adds no bytes.
  for (const char* suffix : {"", "-wal"}) {
    std::ifstream in(file_.string() + suffix, std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), {});
  }
  // Shows first that the bytes read do contain the stored hash; without this the search for the
  // password could pass on an empty or wrong file.
  ASSERT_NE(bytes.find("$argon2"), std::string::npos);
  EXPECT_EQ(bytes.find("Zq7-clave-distinta"), std::string::npos);
  // The demo users' passwords are common words, so their rows are checked instead.
  server_ = Open();
  testing_support::CollectSink sink;
  server_->Fetch("DtsPTemporal", "SELECT COD_USUA, PAS_USUA FROM GN_USUAR", {}, sink);
  ASSERT_EQ(sink.rows.size(), 8u);  // the demo users and PRUEBA
  for (const auto& row : sink.rows)
    EXPECT_EQ(row[1].AsString().rfind("$argon2id$", 0), 0u) << row[0].AsString();
}

TEST_F(LoginTest, ConnectionOpensTheEmbeddedServerByItsIdentity) {
  data::Connection c;
  c.SetServerName("ZLorvane.ZLorvaneDmr");
  data::ConnectionValues v;
  v.server = file_.string();
  v.user = "AUDITOR";
  v.password = "auditor";
  c.Open(v);
  ASSERT_TRUE(c.Connected());
  EXPECT_TRUE(c.User().auditUser);
  // Day 40000 of the TDateTime count falls in July 2009, so a zero or unset date fails here.
  EXPECT_GT(c.AppServer().BuscarFechaServidor().AsDateTime(), 40000.0);
  c.Close();
  EXPECT_FALSE(c.Connected());
  EXPECT_THROW(c.AppServer(), rtl::EDatabaseError);

  data::Connection byGuid;
  byGuid.SetServerGUID("{15032fd7-cb76-4e81-9727-e1d7dda9319f}");
  byGuid.Open(v);
  EXPECT_TRUE(byGuid.Connected());
}

TEST_F(LoginTest, FailedConnectionRaisesWithTheReason) {
  data::ConnectionValues v;
  v.server = file_.string();
  v.user = "ADMIN";
  v.password = "admin";
  // Each case spoils one thing and keeps the rest valid: the identity, then the database path,
  // then the password. The reason expected therefore belongs to that step.
  struct Case {
    const char* identity;
    std::string server;
    const char* password;
    const char* reason;
  } cases[] = {
      {"Otro.Servidor", file_.string(), "admin", "no está registrado"},
      {"ZLorvane.ZLorvaneDmr", (file_.parent_path() / "none.db").string(), "admin", "no existe"},
      {"ZLorvane.ZLorvaneDmr", file_.string(), "equivocada", "no válidos"}};
  for (const Case& k : cases) {
    data::Connection c;
    c.SetServerName(k.identity);
    v.server = k.server;
    v.password = k.password;
    try {
      c.Open(v);
      ADD_FAILURE() << k.identity << " " << k.server;
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_NE(e.Message().find(k.reason), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().find(k.password), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(c.Connected());
  }
  // A file that is not a database.
  auto junk = file_.parent_path() / "junk.db";
  // The temporary stream closes at the end of the statement, so the text is on disk before Open.
  // It must not be empty: SQLite takes an empty file for a new database.
  std::ofstream(junk) << "esto no es una base de datos, solo texto para probar la apertura";
  data::Connection c;
  c.SetServerName("ZLorvane.ZLorvaneDmr");
  v.server = junk.string();
  v.password = "admin";
  EXPECT_THROW(c.Open(v), rtl::EDatabaseError);
}

}  // namespace
