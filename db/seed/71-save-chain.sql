-- What the save rule chain meets: a debarred person without a contract, a specially protected
-- employee, contracts whose retention type is fixed by distributions from 2099, fixed-term
-- contracts without expiry, a retired fixed-term boss and his subordinate, a lecturer's contract
-- without expiry, and the work centre of a node with a position.
INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, IND_REST, FEC_DESR,
                      FEC_HASR, PRO_ESPE, NAC_IONA, TIP_DOCU) VALUES
  (1, 83000001, 'OLGA', 'BERNAL CRUZ', 'E-0301', 'S', '2020-01-01', '2099-12-31', 'N', 'D', 'C'),
  (1, 83000002, 'PABLO', 'CAICEDO DUQUE', 'E-0302', 'N', NULL, NULL, 'S', 'D', 'C'),
  (1, 83000003, 'QUERUBÍN', 'DÍAZ ESPITIA', 'E-0303', 'N', NULL, NULL, 'N', 'D', 'C'),
  (1, 83000004, 'ROCÍO', 'ESCOBAR FAJARDO', 'E-0304', 'N', NULL, NULL, 'N', 'D', 'C'),
  (1, 83000006, 'SANTIAGO', 'FUENTES GARZÓN', 'E-0306', 'N', NULL, NULL, 'N', 'D', 'C'),
  (1, 83000007, 'TERESA', 'GALVIS HERRERA', 'E-0307', 'N', NULL, NULL, 'N', 'D', 'C'),
  (2, 83100001, 'ULISES', 'HUAMÁN IBARRA', 'P-0301', 'N', NULL, NULL, 'N', 'D', 'D'),
  (4, 83400001, 'VALERIA', 'IRIARTE JAÉN', 'I-0301', 'N', NULL, NULL, 'N', 'D', 'C'),
  (332, 84000001, 'WILSON', 'JARAMILLO KOPP', 'U-0301', 'N', NULL, NULL, 'N', 'D', 'C');

WITH R (EMPR, EMPL, TIP, CNFJ, D, VENC, DEJA, CARG, ESCA, CCOS, ACTI, MDEJ, SUEL, FREP, GPRO,
        TNOM) AS (VALUES
  (1, 83000002, 'I', 'N', '2021-03-01', NULL, '2021-03-01', 'ANA030', 'ACTIV', 100, 'A', 'ING01', 3500000, 79123456, 1, 1),
  (1, 83000003, 'I', 'N', '2021-03-01', NULL, '2021-03-01', 'ANA030', 'ACTIV', 100, 'A', 'ING01', 3500000, 79123456, 1, 1),
  (1, 83000004, 'F', 'F', '2025-01-02', NULL, '2025-01-02', 'AUX040', 'ACTIV', 100, 'A', 'ING01', 1500000, 79123456, 1, 1),
  (1, 83000006, 'F', 'F', '2022-01-03', '2023-12-31', '2024-06-30', 'JEF020', 'RETIR', 100, 'R', 'REN10', 6000000, 0, 1, 1),
  (1, 83000007, 'I', 'N', '2022-02-01', NULL, '2022-02-01', 'AUX040', 'ACTIV', 100, 'A', 'ING01', 1500000, 83000006, 1, 1),
  (2, 83100001, 'F', 'F', '2025-01-02', NULL, '2025-01-02', 'AUX040', 'ACTIV', 100, 'A', 'ING01', 1500000, 0, 1, 1),
  (4, 83400001, 'I', 'N', '2021-03-01', NULL, '2021-03-01', 'ANA030', 'ACTIV', 100, 'A', 'ING01', 3500000, 0, 1, 1),
  (332, 84000001, 'C', 'U', '2025-02-03', NULL, '2025-02-03', 'DOC060', 'ACTIV', 100, 'A', 'ING01', 4000000, 0, 3, 3)
)
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, TIP_REMU, POR_REMU, MAN_TURN,
                      ROT_TURN, TIP_SALA, FEC_CONT, FEC_INGR, FEC_VENC, TIP_RETE, IND_SIND,
                      COD_CARG, COD_ESCA, COD_CENP, COD_CCOS, FOR_PAGO, MAR_TARJ, IND_ACTI,
                      FEC_NOMB, FEC_POSE, COD_MDEJ, FEC_DEJA, COD_TNOM, COD_GPRO, TIP_PENS,
                      REG_CESA, FEC_ANTI, SUE_BASI, FEC_SUEL, COD_ARBO, IDE_ARBO, COD_NIV1,
                      COD_NIV2, COD_NIV3, RMT_NIVE, ACT_USUA, ACT_HORA, ACT_ESTA, COD_FREP,
                      CAS_CONT, TIP_CNFJ)
SELECT EMPR, EMPL, '1', TIP, 'C', 100, 'N', 'N', 'F', D, D, VENC, '1', 'N', CARG, ESCA, 1, CCOS,
       'G', '0', ACTI, D, D, MDEJ, DEJA, TNOM, GPRO, 'N', CASE WHEN EMPR = 4 THEN 'A' ELSE 'C' END,
       D, SUEL, D, 1, 'BI', 1, 10, 110, 4, 'ADMIN', D || ' 08:00:00', 'A', FREP, 0, CNFJ
FROM R;

-- Distributions from 2099 fix the retention type of these two contracts.
INSERT INTO NM_DISRF (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, TIP_RETE, POR_RETE, ACT_USUA,
                      ACT_HORA, ACT_ESTA) VALUES
  (1, 83000003, '1', '2099-01-01', '1', 0, 'ADMIN', '2024-01-02 08:00:00', 'A'),
  (4, 83400001, '1', '2099-01-01', '1', 0, 'ADMIN', '2024-01-02 08:00:00', 'A');

-- The work centre of node 5 of tree 1 for the analyst's position.
INSERT INTO NM_DCPAR (COD_EMPR, COD_ARBO, IDE_ARBO, RMT_NIVE, COD_CARG, COD_CENP)
  VALUES (1, 1, 'BI', 5, 'ANA030', 3);
