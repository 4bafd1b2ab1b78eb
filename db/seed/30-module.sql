-- Position-salary master of the demo positions: the second scale is 90 % of the first, and the
-- management positions carry further fixed concepts. Positions without a row here (the apprentice
-- and the inactive supervisor) have no second scale.
INSERT INTO BI_ACARG (COD_EMPR, COD_CARG, SUE_BAS2, CON_FIA1, CON_FIA2, CON_FIA3, CON_FIA4,
                      CON_FIA5, CON_FIA6, CON_FIA7, CON_FIA8, CON_FIJ4, CON_FIJ5, CON_FIJ6,
                      CON_FIJ7, CON_FIJ8)
SELECT E.COD_EMPR, C.COD, C.SB2, C.F1, C.F2, 0, 0, 0, 0, 0, 0, C.J4, 0, 0, 0, 0
FROM GN_EMPRE E, (
  SELECT 'GER001' AS COD, 10800000.0 AS SB2, 1200000.0 AS F1, 300000.0 AS F2, 500000.0 AS J4
  UNION ALL SELECT 'DIR010', 7200000, 700000, 150000, 250000
  UNION ALL SELECT 'JEF020', 4500000, 300000, 0, 100000
  UNION ALL SELECT 'ANA030', 2700000, 0, 0, 0
  UNION ALL SELECT 'AUX040', 1170000, 0, 0, 0
  UNION ALL SELECT 'OPE050', 1170000, 0, 0, 0
  UNION ALL SELECT 'DOC060', 2250000, 0, 0, 0
  UNION ALL SELECT 'CON080', 1350000, 0, 0, 0
) C;
