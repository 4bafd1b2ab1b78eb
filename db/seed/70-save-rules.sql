-- What the save rules work on: the staff-plant slots of companies 402 and 109, the customer
-- edition of company 109 (its unpaid-leave concepts, absences, human-resources contracts and
-- section names), company 1's cost-centre bosses and their staff, the work centres of a position,
-- and the calendar of every payroll group.

-- Payroll-group calendars: groups 1, 2 and 4 count 30-day months, group 3 actual days.
INSERT INTO NM_PGPRO (COD_EMPR, COD_GPRO, DIA_TOMA)
SELECT E.COD_EMPR, G.COD, G.CAL FROM GN_EMPRE E, (
  SELECT 1 AS COD, 'C' AS CAL UNION ALL SELECT 2, 'C' UNION ALL SELECT 3, 'A' UNION ALL SELECT 4, 'C'
) G;

-- Company 109, the customer edition: plant managed, unpaid leave is concept 210 (group 90).
UPDATE NM_PARAM SET TIP_PLAN = 'G' WHERE COD_EMPR = 109;
UPDATE NM_EPARC SET COM_EXRE = 90 WHERE COD_EMPR = 109;
INSERT INTO NM_CONCE (COD_EMPR, COD_CONC, NOM_CONC, ABR_CONC, INT_CONT) VALUES
  (109, '210', 'Licencia no remunerada', 'Lic. No Rem.', 'S'),
  (109, '220', 'Incapacidad general', 'Incapacidad', 'N');
INSERT INTO NM_PROTO (COD_EMPR, COD_PROT, COD_CONC) VALUES (109, 90, '210');
INSERT INTO GN_INFSC (COD_EMPR, COD_NIV1, NOM_SECC) VALUES (109, 1, 'Seccional Centro');

INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, IND_REST, PRO_ESPE,
                      NAC_IONA, TIP_DOCU) VALUES
  (402, 80000001, 'ANDRÉS', 'MORA LIZ', 'H-0101', 'N', 'N', 'D', 'C'),
  (402, 80000002, 'BEATRIZ', 'NIÑO PAZ', 'H-0102', 'N', 'N', 'D', 'C'),
  (402, 80000003, 'CAMILO', 'OSPINA REY', 'H-0103', 'N', 'N', 'D', 'C'),
  (402, 80000004, 'DIANA', 'PARRA SOL', 'H-0104', 'N', 'N', 'D', 'C'),
  (109, 81000001, 'ERNESTO', 'QUINTERO VAL', 'V-0001', 'N', 'N', 'D', 'C'),
  (109, 81000002, 'FABIOLA', 'RINCÓN ARIAS', 'V-0002', 'N', 'N', 'D', 'C'),
  (109, 81000003, 'GERMÁN', 'SALAS BUENO', 'V-0003', 'N', 'N', 'D', 'C'),
  (109, 81000004, 'HILDA', 'TORRES CANO', 'V-0004', 'N', 'N', 'D', 'C'),
  (109, 81000005, 'IVÁN', 'URIBE DÍAZ', 'V-0005', 'N', 'N', 'D', 'C'),
  (1, 82000001, 'JORGE', 'VEGA ESTRADA', 'E-0201', 'N', 'S', 'D', 'C'),
  (1, 82000002, 'KAREN', 'WILCHES FORERO', 'E-0202', 'N', 'N', 'D', 'C'),
  (1, 82000011, 'LUIS', 'YEPES GIL', 'E-0211', 'N', 'N', 'D', 'C'),
  (1, 82000012, 'MÓNICA', 'ZAPATA HOYOS', 'E-0212', 'N', 'N', 'D', 'C');

-- Contracts: an entry date D stands for the contract, entry, appointment, possession, seniority
-- and salary dates; tree 1 node 4 (levels 1/10/110), work centre 1, cost centre as given.
WITH R (EMPR, EMPL, NRO, TIP, CNFJ, D, VENC, DEJA, CARG, ESCA, CCOS, ACTI, MDEJ, SUEL, FREP, PLAN)
AS (VALUES
  (402, 80000001, '1', 'I', 'N', '2024-01-02', NULL, '2024-01-02', 'OPE050', 'ACTIV', 100, 'A', 'ING01', 1500000, 0, NULL),
  (402, 80000002, '1', 'I', 'N', '2024-01-02', NULL, '2024-01-02', 'OPE050', 'PRUEB', 100, 'A', 'ING01', 1500000, 0, 4101),
  (402, 80000003, '1', 'I', 'N', '2024-01-02', NULL, '2024-01-02', 'OPE050', 'ACTIV', 100, 'A', 'ING01', 1500000, 0, 4105),
  (402, 80000004, '1', 'I', 'N', '2024-01-02', NULL, '2024-01-02', 'OPE050', 'ACTIV', 100, 'A', 'ING01', 1500000, 0, 4106),
  (109, 81000001, '1', 'I', 'N', '2024-03-01', NULL, '2024-03-01', 'ANA030', 'ACTIV', 100, 'A', 'ING01', 3500000, 0, 7101),
  (109, 81000001, '2', 'I', 'N', '2022-01-03', NULL, '2023-12-31', 'ANA030', 'RETIR', 100, 'I', 'ING01', 3200000, 0, 7101),
  (109, 81000002, '1', 'F', 'F', '2024-07-01', '2025-12-31', '2025-01-15', 'ANA030', 'ACTIV', 100, 'A', 'ING01', 3500000, 0, 7102),
  (109, 81000002, '2', 'I', 'N', '2024-07-01', NULL, '2024-07-01', 'ANA030', 'ACTIV', 100, 'A', 'ING01', 3500000, 0, 7102),
  (109, 81000003, '1', 'F', 'F', '2025-01-01', '2025-12-31', '2025-01-01', 'ANA030', 'ACTIV', 100, 'A', 'ING01', 3500000, 0, 7103),
  (109, 81000003, '2', 'I', 'N', '2022-06-01', NULL, '2022-06-01', 'ANA030', 'ACTIV', 100, 'A', 'ING01', 3500000, 0, 7103),
  (109, 81000004, '1', 'F', 'F', '2024-01-02', '2025-12-31', '2024-01-02', 'ANA030', 'ACTIV', 100, 'A', 'ING01', 3500000, 0, 7104),
  (109, 81000004, '2', 'I', 'N', '2023-01-02', NULL, '2023-01-02', 'ANA030', 'ACTIV', 100, 'A', 'ING01', 3500000, 0, 7104),
  (109, 81000005, '1', 'I', 'N', '2024-01-02', NULL, '2024-01-02', 'ANA030', 'ACTIV', 100, 'A', 'ING01', 3500000, 0, 7106),
  (1, 82000001, '1', 'I', 'N', '2018-01-02', NULL, '2018-01-02', 'JEF020', 'ACTIV', 200, 'A', 'ING01', 6000000, 79123456, NULL),
  (1, 82000002, '1', 'I', 'N', '2015-01-02', NULL, '2024-06-30', 'JEF020', 'RETIR', 300, 'R', 'REN10', 6000000, 0, NULL),
  (1, 82000011, '1', 'I', 'N', '2021-02-01', NULL, '2021-02-01', 'AUX040', 'ACTIV', 200, 'A', 'ING01', 1500000, 82000001, NULL),
  (1, 82000012, '1', 'I', 'N', '2022-02-01', NULL, '2022-02-01', 'AUX040', 'ACTIV', 200, 'A', 'ING01', 1500000, 82000001, NULL)
)
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, TIP_REMU, POR_REMU, MAN_TURN,
                      ROT_TURN, TIP_SALA, FEC_CONT, FEC_INGR, FEC_VENC, TIP_RETE, IND_SIND,
                      COD_CARG, COD_ESCA, COD_CENP, COD_CCOS, FOR_PAGO, MAR_TARJ, IND_ACTI,
                      FEC_NOMB, FEC_POSE, COD_MDEJ, FEC_DEJA, COD_TNOM, COD_GPRO, TIP_PENS,
                      REG_CESA, FEC_ANTI, SUE_BASI, FEC_SUEL, COD_ARBO, IDE_ARBO, COD_NIV1,
                      COD_NIV2, COD_NIV3, RMT_NIVE, ACT_USUA, ACT_HORA, ACT_ESTA, COD_FREP,
                      CAS_CONT, TIP_CNFJ, RMT_PLAN)
SELECT EMPR, EMPL, NRO, TIP, 'C', 100, 'N', 'N', 'F', D, D, VENC, '1', 'N', CARG, ESCA, 1, CCOS,
       'G', '0', ACTI, D, D, MDEJ, DEJA, 1, 1, 'N', 'C', D, SUEL, D, 1, 'BI', 1, 10, 110, 4, 'ADMIN',
       D || ' 08:00:00', 'A', FREP, 0, CNFJ, PLAN
FROM R;

-- The human-resources copy of company 109's contracts (section 1).
INSERT INTO BI_HVINC (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INGR, FEC_ANTI, FEC_VENC, COD_GPRO,
                      COD_NIV1, IND_ACTI)
SELECT COD_EMPR, COD_EMPL, NRO_CONT, FEC_INGR, FEC_ANTI, FEC_VENC, COD_GPRO, 1,
       CASE WHEN IND_ACTI = 'A' THEN 'A' ELSE 'I' END
FROM NM_CONTR WHERE COD_EMPR = 109;

-- 81000002's fixed-term contract: unpaid leave in March 2025, a sick leave over its novelty date.
INSERT INTO NM_AUSEN (COD_EMPR, RMT_AUSE, COD_EMPL, NRO_CONT, COD_CONC, FEC_DESD, FEC_HAST) VALUES
  (109, 1, 81000002, '1', '210', '2025-03-01', '2025-03-31'),
  (109, 2, 81000002, '1', '220', '2025-01-10', '2025-01-20');
-- 81000003's open-ended contract is interrupted twice by unpaid leave.
INSERT INTO NM_DIASN (COD_EMPR, COD_EMPL, NRO_CONT, RMT_DIAS, COD_CONC, FEC_DESD, FEC_HAST) VALUES
  (109, 81000003, '2', 1, '210', '2023-01-01', '2023-01-31'),
  (109, 81000003, '2', 2, '210', '2024-02-01', '2024-06-30');

-- Staff-plant slots. 402: 80000002 holds 4101 and 4102 (whose state NM_ESCAR does not know),
-- 80000003 three slots, 80000004 one of his own and two that he replaces; 109: 81000001 only
-- replaces the holder of 7101, 81000005 holds two.
WITH P (EMPR, PLAN, CARG, ESCA, EMPL, RTEM, TCARG) AS (VALUES
  (1, 101, 'ANA030', NULL, 0, NULL, NULL),
  (1, 102, 'AUX040', NULL, 0, NULL, NULL),
  (402, 4101, 'OPE050', 'ACTIV', 80000002, NULL, 'OPE'),
  (402, 4102, 'OPE050', 'PROVI', 80000002, NULL, 'OPE'),
  (402, 4103, 'OPE050', 'ACTIV', 80000003, NULL, 'OPE'),
  (402, 4104, 'OPE050', 'ACTIV', 80000003, NULL, 'OPE'),
  (402, 4105, 'OPE050', 'ACTIV', 80000003, NULL, 'OPE'),
  (402, 4106, 'OPE050', 'PROVI', 80000004, NULL, 'OPE'),
  (402, 4107, 'OPE050', 'ACTIV', 0, 80000004, 'OPE'),
  (402, 4108, 'OPE050', 'LICEN', 0, 80000004, 'OPE'),
  (109, 7101, 'ANA030', 'PRUEB', 0, 81000001, NULL),
  (109, 7102, 'ANA030', 'ACTIV', 81000002, NULL, NULL),
  (109, 7103, 'ANA030', 'ACTIV', 81000003, NULL, NULL),
  (109, 7104, 'ANA030', 'ACTIV', 81000004, NULL, NULL),
  (109, 7105, 'ANA030', 'ACTIV', 81000005, NULL, NULL),
  (109, 7106, 'ANA030', 'ACTIV', 81000005, NULL, NULL)
)
INSERT INTO AC_PLANT (COD_EMPR, RMT_PLAN, COD_CARG, COD_CCOS, COD_ARBO, IDE_ARBO, RMT_NIVE,
                      COD_NIV1, COD_NIV2, COD_NIV3, COD_ESCA, TIP_MANO, TIP_CARG, TIP_VINC,
                      COD_EMPL, COD_RTEM, ACT_USUA, ACT_HORA, ACT_ESTA)
SELECT EMPR, PLAN, CARG,
       CASE WHEN PLAN = 101 THEN 200 WHEN PLAN = 102 THEN 400 ELSE 100 END, 1, 'BI',
       CASE WHEN PLAN = 102 THEN 5 ELSE 4 END, 1, 10, CASE WHEN PLAN = 102 THEN 120 ELSE 110 END,
       ESCA, 'G', TCARG, 'P', EMPL, RTEM, 'ADMIN', '2024-01-02 08:00:00', 'A'
FROM P;
UPDATE BI_CARGO SET NUM_OCUP = 5 WHERE COD_EMPR = 109 AND COD_CARG = 'ANA030';
UPDATE BI_CARGO SET NUM_OCUP = 6 WHERE COD_EMPR = 402 AND COD_CARG = 'OPE050';

-- Company 1's cost-centre bosses: 79123456 heads 100, 82000001 heads 200; the retired 82000002
-- headed 300 and once 200.
INSERT INTO NM_JEFEC (COD_EMPR, COD_CCOS) VALUES (1, 100), (1, 200), (1, 300);
INSERT INTO NM_DJEFE (COD_EMPR, RMT_JEFE, COD_EMPL, NRO_CONT, COD_CCOS, IND_ACTI) VALUES
  (1, 1, 79123456, '1', 100, 'A'),
  (1, 2, 82000001, '1', 200, 'A'),
  (1, 3, 82000002, '1', 300, 'I'),
  (1, 4, 82000002, '1', 200, 'I');

-- Work centre of a position.
INSERT INTO NM_DCENT (COD_EMPR, COD_CARG, COD_CENP) VALUES (1, 'DIR010', 2);
