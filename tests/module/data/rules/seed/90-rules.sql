-- Fixture rows of the field-rule and rule-service tests.

-- Users whose rights on the expiry date differ (see and modify).
INSERT INTO GN_USUAR (COD_USUA, NOM_USUA, PAS_USUA, TIP_USUA, PER_INSE, PER_MODI, USU_AUDI, COD_EMPR)
VALUES ('VENCSS', 'Ve y modifica vencimiento', NULL, 'C', 'S', 'S', 'N', 1),
       ('VENCSN', 'Solo ve vencimiento', NULL, 'C', 'S', 'S', 'N', 1),
       ('VENCNN', 'No ve vencimiento', NULL, 'C', 'S', 'S', 'N', 1);
INSERT INTO NM_PECTR (COD_USUA, PER_VSFV, PER_MDFV) VALUES
  ('VENCSS', 'S', 'S'), ('VENCSN', 'S', 'N'), ('VENCNN', 'N', 'N');

-- Company 6 has no contract parameters.
DELETE FROM NM_EPARC WHERE COD_EMPR = 6;

-- Trees of company 1 of 4, 1 and 9 levels.
INSERT INTO GN_ARBOL (COD_EMPR, COD_ARBO, IDE_ARBO, NOM_ARBO, CAP_FIJA, IND_ACTI, NUM_NIVE) VALUES
  (1, 3, 'BI', 'Cuatro niveles', 'N', 'S', 4),
  (1, 4, 'BI', 'Un nivel', 'N', 'S', 1),
  (1, 5, 'BI', 'Nueve niveles', 'N', 'S', 9);

-- Contracts of the founder for the descriptions: 21 a movement reason the server does not hold,
-- 22 to 24 in the trees above, all on the
-- same position.
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, IND_ACTI, COD_CARG, COD_MDEJ,
                      COD_ARBO, IDE_ARBO, COD_NIV1, COD_NIV2, COD_NIV3, COD_NIV4, COD_NIV5,
                      COD_NIV6, COD_NIV7, COD_FREP, ARB_SUCU, ARB_CSUC, ARB_PROY, ARB_CPRO,
                      ACT_USUA, ACT_HORA, ACT_ESTA) VALUES
  (1, 79123456, '21', 'F', 'A', 'ANA030', 'ZZZ99', 1, 'BI', 1, 10, 110, 0, 0, 0, 0, 0, 1,
   'SUC-001', 2, 'PRY-002', 'ADMIN', '2024-01-02', 'A'),
  (1, 79123456, '22', 'F', 'A', 'ANA030', 'ING01', 3, 'BI', 1, 10, 110, 5, 0, 0, 0, 0, NULL,
   NULL, NULL, NULL, 'ADMIN', '2024-01-02', 'A'),
  (1, 79123456, '23', 'F', 'A', 'ANA030', 'ING01', 4, 'BI', 1, 10, 110, 5, 0, 0, 0, 0, NULL,
   NULL, NULL, NULL, 'ADMIN', '2024-01-02', 'A'),
  (1, 79123456, '24', 'F', 'A', 'ANA030', 'ING01', 5, 'BI', 1, 10, 110, 5, 6, 7, 8, 0, NULL,
   NULL, NULL, NULL, 'ADMIN', '2024-01-02', 'A');

-- Positions with pay bounds for the salary rule: 900 at most; no bound; in company 402 (which
-- controls salaries) a floor of 1,200, or 800 for employees not covered.
INSERT INTO BI_CARGO (COD_EMPR, COD_CARG, NOM_CARG, SUE_BASI, SUE_MAXI, IND_ACTI, NUM_CARG, NUM_OCUP)
VALUES (1, 'PRB900', 'Tope 900', 0, 900, 'A', 10, 0), (1, 'PRB000', 'Sin tope', 0, 0, 'A', 10, 0),
       (402, 'PRB120', 'Piso 1200', 1200, 0, 'A', 10, 0);
INSERT INTO BI_ACARG (COD_EMPR, COD_CARG, SUE_BAS2) VALUES (402, 'PRB120', 800);

-- A post of company 402 whose type differs between the plant and its history.
INSERT INTO AC_PLANT (COD_EMPR, RMT_PLAN, COD_CARG, COD_CCOS, COD_ARBO, IDE_ARBO, RMT_NIVE,
                      TIP_CARG, COD_EMPL, ACT_USUA, ACT_HORA, ACT_ESTA)
VALUES (402, 4190, 'ANA030', 100, 1, 'BI', 4, 'ADM', 0, 'ADMIN', '2024-01-02', 'A');
INSERT INTO AC_HPLAN (COD_EMPR, RMT_PLAN, TIP_CARG, COD_EMPL) VALUES (402, 4190, 'OPE', 0);

-- The nine-level tree's path: node 50j at level j with code j.
INSERT INTO GN_ANIVE (COD_EMPR, COD_ARBO, IDE_ARBO, RMT_ANIV, RMT_ANTE, NUM_NIVE, COD_NIVE,
                      NOM_NIVE, EST_ACTI) VALUES
  (1, 5, 'BI', 501, 0, 1, 1, 'N1', 'S'), (1, 5, 'BI', 502, 501, 2, 2, 'N2', 'S'),
  (1, 5, 'BI', 503, 502, 3, 3, 'N3', 'S'), (1, 5, 'BI', 504, 503, 4, 4, 'N4', 'S'),
  (1, 5, 'BI', 505, 504, 5, 5, 'N5', 'S'), (1, 5, 'BI', 506, 505, 6, 6, 'N6', 'S'),
  (1, 5, 'BI', 507, 506, 7, 7, 'N7', 'S'), (1, 5, 'BI', 508, 507, 8, 8, 'N8', 'S'),
  (1, 5, 'BI', 509, 508, 9, 9, 'N9', 'S');

-- Previous contracts of company 332 (kept in the résumé, group 3 of calendar "R"/"DOC"):
-- 15000091 ended on Friday 31 May 2024; 15000092 on the same day, with his outside public
-- employment's date already a seniority date of his; 15000093 on 31 December 2023; 15000094's
-- ends after the calendar.
INSERT INTO BI_HVINC (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INGR, FEC_ANTI, FEC_VENC, FEC_REVI,
                      COD_GPRO, COD_NIV1, IND_ACTI) VALUES
  (332, 15000091, '1', '2020-01-01', '2020-01-01', '2024-05-31', '2022-02-02', 3, 1, 'I'),
  (332, 15000092, '1', '2012-01-01', '2012-01-01', '2024-05-31', '2012-01-01', 3, 1, 'I'),
  (332, 15000093, '1', '2015-01-01', '2015-01-01', '2023-12-31', '2015-01-01', 3, 1, 'I'),
  (332, 15000094, '1', '2026-01-01', '2026-01-01', '2027-01-15', '2026-01-01', 3, 1, 'I');
INSERT INTO BI_HVEXT (COD_EMPR, COD_EMPL, FEC_INGR, FEC_ANTI, TIP_EMPR) VALUES
  (332, 15000091, '2010-05-05', '2010-05-05', 'PU'),
  (332, 15000092, '2012-01-01', '2012-01-01', 'PU');

-- 41999001 entered "3" and "5" on the same latest day, "9" earlier.
INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, NAC_IONA, TIP_DOCU)
VALUES (1, 41999001, 'TOMÁS', 'GIL', 'E-0419', 'D', 'C');
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, IND_ACTI, COD_CARG, FEC_CONT,
                      FEC_INGR, ACT_USUA, ACT_HORA, ACT_ESTA) VALUES
  (1, 41999001, '3', 'I', 'I', 'ANA030', '2022-01-01', '2022-01-01', 'ADMIN', '2022-01-01', 'A'),
  (1, 41999001, '5', 'I', 'A', 'ANA030', '2022-01-01', '2022-01-01', 'ADMIN', '2022-01-01', 'A'),
  (1, 41999001, '9', 'I', 'I', 'ANA030', '2010-01-01', '2010-01-01', 'ADMIN', '2010-01-01', 'A');
