-- What the lookups of the screen offer beyond the common codes: two sub-cost centres a company;
-- the plant history of company 109 (81000001's inactive contract chooses among these posts:
-- 7101 he replaced, 7190 he held, and 7102 of another employee); and in company 4 a second
-- position named alike ("Auxiliar Administrativo"), which the search by name tells apart.
INSERT INTO NM_SUBCC (COD_EMPR, COD_SUBC, NOM_SUBC)
SELECT E.COD_EMPR, S.COD, S.NOM FROM GN_EMPRE E, (
  SELECT 'SC01' AS COD, 'Subcentro administrativo' AS NOM
  UNION ALL SELECT 'SC02', 'Subcentro operativo'
) S;

INSERT INTO AC_HPLAN (COD_EMPR, RMT_PLAN, TIP_CARG, COD_CARG, RMT_NIVE, COD_CCOS, COD_ESCA,
                      COD_EMPL, COD_RTEM) VALUES
  (109, 7101, NULL, 'ANA030', 4, 100, 'PRUEB', 0, 81000001),
  (109, 7190, NULL, 'JEF020', 5, 300, 'RETIR', 81000001, NULL),
  (109, 7102, NULL, 'ANA030', 4, 100, 'ACTIV', 81000002, NULL);

INSERT INTO BI_CARGO (COD_EMPR, COD_CARG, NOM_CARG, SUE_BASI, SUE_MAXI, GRA_CARG, GAS_REPR,
                      PRI_TECN, PRI_ANTI, IND_ACTI, NUM_CARG, NUM_OCUP, COD_NIVE)
VALUES (4, 'AUX041', 'Auxiliar Administrativo', 1300000, 2200000, 'A1', 0, 0, 50000, 'A', 5, 0, '5');
