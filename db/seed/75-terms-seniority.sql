-- Rows of the contract terms rules and of the seniority date.

-- The codes the field rules accept: remuneration type "C" where "F" was written, severance
-- regime "A" in company 4 (whose country takes A, I or S).
UPDATE NM_CONTR SET TIP_REMU = 'C' WHERE TIP_REMU = 'F';
UPDATE NM_CONTR SET REG_CESA = 'A' WHERE COD_EMPR = 4 AND REG_CESA NOT IN ('A', 'I', 'S');

-- Company 402 controls salaries against the position; its plant's position types.
UPDATE NM_EPARC SET CTR_VSCA = 'S' WHERE COD_EMPR = 402;
INSERT INTO AC_TIPCA (COD_EMPR, TIP_CARG, GAS_PERS) VALUES (402, 'ADM', 'S'), (402, 'OPE', 'N');
UPDATE AC_PLANT SET TIP_CARG = 'ADM' WHERE COD_EMPR = 402 AND RMT_PLAN BETWEEN 4021 AND 4033;
UPDATE AC_PLANT SET TIP_CARG = 'OPE' WHERE COD_EMPR = 402 AND RMT_PLAN BETWEEN 4101 AND 4108;
INSERT INTO AC_HPLAN (COD_EMPR, RMT_PLAN, TIP_CARG, COD_CARG, RMT_NIVE, COD_CCOS, COD_ESCA,
                      COD_EMPL, COD_RTEM) VALUES
  (402, 4022, 'OPE', 'JEF020', 6, 300, 'ACTIV', 30222333, NULL);

-- Company 332: the lecturers' working days (calendar "R", initials "DOC") of 2023 to 2026, the
-- résumé contract of 16789012 and her latest outside employment, a public one.
WITH RECURSIVE DIAS(FECHA) AS (
  SELECT DATE('2023-01-01')
  UNION ALL SELECT DATE(FECHA, '+1 day') FROM DIAS WHERE FECHA < '2026-12-31'
)
INSERT INTO GN_CALEN (COD_EMPR, COD_TIPC, INI_TIPC, FEC_CALE, TIP_DIAS, IND_LABO)
SELECT 332, 'R', 'DOC', FECHA, 'H', 'S' FROM DIAS WHERE STRFTIME('%w', FECHA) NOT IN ('0', '6');
INSERT INTO BI_HVINC (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INGR, FEC_ANTI, FEC_VENC, FEC_REVI,
                      COD_GPRO, COD_NIV1, IND_ACTI) VALUES
  (332, 16789012, '1', '2024-01-15', '2024-01-15', '2024-06-15', '2024-01-15', 3, 1, 'A');
INSERT INTO BI_HVEXT (COD_EMPR, COD_EMPL, FEC_INGR, FEC_ANTI, TIP_EMPR, NOM_EMPR) VALUES
  (332, 16789012, '2005-03-03', '2005-03-03', 'PU', 'Secretaría de Educación Departamental');
