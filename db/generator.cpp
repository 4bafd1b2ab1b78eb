/*
 * Fills the employee and contract tables with made-up rows for one company. Each pass of the main
 * loop adds one employee and then one or two contracts for it, until the requested number of
 * contracts is reached. Values come from one seeded random sequence, or from arithmetic on the
 * employee code and a running contract index. Adding, removing or reordering a draw shifts the
 * sequence and so changes the rows after it.
 */
#include "db/generator.h"

#include <string>

#include "appserver/sqlite.h"
#include "rtl/datetime.h"

namespace db {
namespace {

// The draws below carry the list lengths as plain numbers (16 names, 15 surnames, 6 statuses, 5
// types, 5 cost centres), so a change to a list needs the same change there.
const char* const kNames[] = {"ANA",     "LUIS",   "SOFÍA",    "JORGE", "CAMILA", "ANDRÉS",
                              "VALERIA", "MIGUEL", "PAULA",    "DIEGO", "LAURA",  "FELIPE",
                              "NATALIA", "JULIÁN", "CAROLINA", "SERGIO"};
const char* const kSurnames[] = {"GARCÍA",   "RODRÍGUEZ", "MARTÍNEZ", "HERNÁNDEZ", "LÓPEZ",
                                 "GONZÁLEZ", "PÉREZ",     "SÁNCHEZ",  "RAMÍREZ",   "TORRES",
                                 "FLÓREZ",   "RIVERA",    "GÓMEZ",    "DÍAZ",      "MUÑOZ"};
const char* const kPositions[] = {"GER001", "DIR010", "JEF020", "ANA030", "AUX040",
                                  "OPE050", "DOC060", "APR070", "CON080"};
const int kCostCentres[] = {100, 200, 300, 400, 500};
const char kStatuses[] = {'A', 'I', 'R', 'P', 'J', 'B'};
const char kTypes[] = {'I', 'F', 'S', 'P', 'C'};

class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t Next(uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    // The low 8 bits are dropped because they repeat with short periods in a linear congruential
    // generator. The result lies in 0 to bound - 1, so bound must not be 0.
    return (state_ >> 8) % bound;
  }

 private:
  uint32_t state_;
};

std::string Iso(int y, int m, int d) { return rtl::DateTimeToIso(rtl::EncodeDate(y, m, d)); }

}  // namespace

// Numbers employees from firstEmployee + 1 and uses at most one code per contract, so the caller
// must leave count codes free. It opens no transaction of its own.
int GenerateContracts(appserver::Database& database, int company, int count, int64_t firstEmployee,
                      uint32_t seed) {
  if (count <= 0) return 0;
  Random rnd(seed);
  appserver::Statement employee = database.Prepare(
      "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, IND_REST, "
      "PRO_ESPE, NAC_IONA, TIP_DOCU, FEC_NACI, SEX_EMPL, TEL_MOVI, EEE_MAIL, DIR_RESI, EST_CIVI) "
      "VALUES (?1, ?2, ?3, ?4, ?5, 'N', 'N', 'D', 'C', ?6, ?7, ?8, ?9, ?10, 'S')");
  // Numbered parameters let one bound value fill several columns: ?6, the start date, goes to
  // FEC_CONT, FEC_INGR and FEC_VACA among others, and ?1 also decides REG_CESA, 'A' for company 4
  // and 'N' otherwise.
  appserver::Statement contract = database.Prepare(
      "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, TIP_REMU, POR_REMU, "
      "MAN_TURN, ROT_TURN, COD_TURN, COD_GTUR, TIP_SALA, FEC_CONT, FEC_INGR, FEC_VENC, TIP_RETE, "
      "IND_SIND, COD_CARG, COD_ESCA, COD_CENP, COD_CCOS, FOR_PAGO, MAR_TARJ, IND_ACTI, FEC_NOMB, "
      "FEC_POSE, COD_MDEJ, FEC_DEJA, COD_TNOM, COD_GPRO, TIP_PENS, REG_CESA, FEC_CESA, FEC_VACA, "
      "FEC_ANTI, SUE_BASI, FEC_SUEL, SUE_ANTE, CON_FIJ1, FEC_FIJ1, ANT_FIJ1, CON_FIJ2, CON_FIJ3, "
      "COD_ARBO, IDE_ARBO, COD_NIV1, COD_NIV2, COD_NIV3, RMT_NIVE, OBS_ERVA, ACT_USUA, ACT_HORA, "
      "ACT_ESTA, COD_AREA, FOL_CONT, COM_FLEX, VAL_COMP, COD_FREP, PEN_TIPO, COD_PENS, RMT_PLAN, "
      "CAS_CONT, DIA_CONF, MOD_PENS, OBS_ERV2, REG_SALA, SUS_PATR, TIP_CNFJ, EXN_NOCP, CLA_CATE, "
      "GAS_PERS, COD_FACT) VALUES (?1, ?2, ?3, ?4, 'C', 100, 'N', 'N', 1, 2, ?5, ?6, ?6, ?7, '1', "
      "'N', ?8, ?9, ?10, ?11, 'G', 'N', ?12, ?6, ?6, ?13, ?14, ?15, ?16, 'N', "
      "CASE WHEN ?1 = 4 THEN 'A' ELSE 'N' END, ?6, ?6, ?6, ?17, "
      "?6, ?18, ?19, ?6, 0, 0, 0, 1, 'BI', 1, ?20, ?21, ?22, '', 'ADMIN', ?23, 'A', ?24, ?25, 'N', "
      "0, ?26, ?27, 0, 0, 0, ?28, 0, '', 'N', 'N', ?29, 'N', ?30, 'N', 0)");
  int added = 0;
  int64_t code = firstEmployee;
  int k = 0;
  while (added < count) {
    ++code;
    std::string name = kNames[rnd.Next(16)];
    std::string surname = std::string(kSurnames[rnd.Next(15)]) + " " + kSurnames[rnd.Next(15)];
    employee.Reset();
    employee.BindInt64(1, company);
    employee.BindDouble(2, static_cast<double>(code));
    employee.BindText(3, name);
    employee.BindText(4, surname);
    employee.BindText(5, "G-" + std::to_string(code));
    employee.BindText(6,
                      Iso(1960 + static_cast<int>(rnd.Next(40)), 1 + static_cast<int>(rnd.Next(12)),
                          1 + static_cast<int>(rnd.Next(28))));
    employee.BindText(7, rnd.Next(2) ? "M" : "F");
    // Seven digits follow the 300 whatever the code: 10000001 % 9000000 is 1000001, which gives
    // 3002000001.
    employee.BindText(8, "300" + std::to_string(1000000 + code % 9000000));
    employee.BindText(9, "empleado" + std::to_string(code) + "@correo.demo");
    employee.BindText(10, "Calle " + std::to_string(1 + code % 150) + " # " +
                              std::to_string(1 + code % 90) + "-" + std::to_string(code % 99));
    employee.Step();

    // Every third employee has an earlier, closed contract before the current one.
    int contracts = (code % 3 == 0 && added + 1 < count) ? 2 : 1;
    // With only one place left the employee gets a single contract, so added ends exactly at
    // count. c restarts with each employee and numbers its contracts, while k runs on across
    // employees to drive the cycles below.
    for (int c = 1; c <= contracts; ++c, ++k, ++added) {
      bool earlier = c < contracts;
      // The status moves on with each contract and the type after six: k = 13 gives 13 % 6 = 1,
      // 'I', and 13 / 6 = 2, 'S'. An earlier contract is 'I' whatever k says, yet still uses up
      // its turn.
      char status = earlier ? 'I' : kStatuses[k % 6];
      char type = kTypes[(k / 6) % 5];
      int year =
          earlier ? 2008 + static_cast<int>(rnd.Next(6)) : 2014 + static_cast<int>(rnd.Next(11));
      int month = 1 + static_cast<int>(rnd.Next(12));
      std::string start = Iso(year, month, 1);
      bool fixed = type == 'F' || type == 'S' || type == 'C';
      int days = type == 'C' ? 150 : (type == 'S' ? 540 : 360);
      double salary = 1300000.0 + 50000.0 * rnd.Next(120);
      bool closed = status != 'A';
      // Types C and S have a set position and draw no number here; the rest draw from the first
      // six entries.
      const char* position = type == 'C'   ? "DOC060"
                             : type == 'S' ? "APR070"
                                           : kPositions[rnd.Next(6)];
      int node = 4 + static_cast<int>(rnd.Next(3));
      contract.Reset();
      contract.BindInt64(1, company);
      contract.BindDouble(2, static_cast<double>(code));
      contract.BindText(3, std::to_string(c));
      contract.BindText(4, std::string(1, type));
      contract.BindText(5, fixed ? "F" : "I");
      contract.BindText(6, start);
      // The end date counts the first day: a C contract of 150 days from 1 January 2021 ends on 30
      // May, 149 days later.
      if (fixed)
        contract.BindText(7, rtl::DateTimeToIso(rtl::EncodeDate(year, month, 1) + days - 1));
      contract.BindText(8, position);
      contract.BindText(9, closed ? "RETIR" : "ACTIV");
      contract.BindInt64(10, 1 + static_cast<int>(rnd.Next(3)));
      contract.BindInt64(11, kCostCentres[rnd.Next(5)]);
      contract.BindText(12, std::string(1, status));
      contract.BindText(13,
                        closed ? (status == 'P' || status == 'J' ? "PEN12" : "REN10") : "ING01");
      // 30 June, one to three calendar years after the start year, so it falls after the start.
      if (closed) contract.BindText(14, Iso(year + 1 + static_cast<int>(rnd.Next(3)), 6, 30));
      contract.BindInt64(15, type == 'C' ? 3 : (status == 'P' || status == 'B' ? 4 : 1));
      contract.BindInt64(16,
                         type == 'C' ? 3 : (type == 'S' ? 4 : 1 + static_cast<int>(rnd.Next(2))));
      contract.BindDouble(17, salary);
      contract.BindDouble(18, salary * 0.95);
      contract.BindDouble(19, rnd.Next(3) == 0 ? 150000.0 : 0.0);
      contract.BindInt64(20, node <= 5 ? 10 : 20);
      // This code and the one before it are derived from node, so that the three go together: node
      // 5 gives 10, 120 and 5.
      contract.BindInt64(21, node == 4 ? 110 : node == 5 ? 120 : node == 6 ? 210 : 220);
      contract.BindInt64(22, node);
      contract.BindText(23, start + " 08:00:00");
      contract.BindInt64(24, 1 + static_cast<int>(rnd.Next(3)));
      contract.BindText(25, "F-" + std::to_string(code) + "-" + std::to_string(c));
      contract.BindDouble(26, 0);
      contract.BindInt64(27, status == 'P' || status == 'B' ? 1 : 0);
      contract.BindInt64(28, fixed ? days : 0);
      contract.BindText(29, type == 'F' ? "F" : type == 'S' ? "A" : type == 'C' ? "U" : "N");
      contract.BindText(30, type == 'C' ? "C" : "N");
      contract.Step();
    }
  }
  return added;
}

}  // namespace db
