-- Demo rows of the boss history and the leaders group (company 1, tree 1 "BI"; node 2 has the
-- children 4 and 5): a vice-president heading node 2 by position, 52987654 heading node 4 by a
-- node record, and 70555333, appointed boss of node 5, with two staff members.
INSERT INTO BI_CARGO (COD_EMPR, COD_CARG, NOM_CARG, SUE_BASI, SUE_MAXI, GRA_CARG, GAS_REPR,
                      PRI_TECN, PRI_ANTI, IND_ACTI, NUM_CARG, NUM_OCUP, COD_NIVE)
VALUES (1, '50010', 'Vicepresidente Administrativo', 9000000, 16000000, 'V1', 0, 0, 0, 'A', 1, 0,
        '1');

INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, IND_REST, PRO_ESPE,
                      NAC_IONA, TIP_DOCU, FEC_NACI, SEX_EMPL, EST_CIVI) VALUES
  (1, 70555111, 'GLORIA', 'MEJÍA TORO', 'E-0111', 'N', 'N', 'D', 'C', '1972-08-19', 'F', 'C'),
  (1, 70555222, 'DIANA', 'ROA PAZ', 'E-0222', 'N', 'N', 'D', 'C', '1996-02-11', 'F', 'S'),
  (1, 70555333, 'OSCAR', 'LEAL VEGA', 'E-0333', 'N', 'N', 'D', 'C', '1984-12-03', 'M', 'C'),
  (1, 70555444, 'CAMILO', 'RUIZ LARA', 'E-0444', 'N', 'N', 'D', 'C', '1993-06-27', 'M', 'S');

INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, TIP_CNFJ, TIP_REMU, POR_REMU,
                      MAN_TURN, ROT_TURN, TIP_SALA, REG_SALA, FEC_CONT, FEC_INGR, FEC_NOMB,
                      FEC_POSE, FEC_ANTI, FEC_SUEL, FEC_DEJA, TIP_RETE, IND_SIND, COD_CARG,
                      COD_ESCA, COD_CENP, COD_CCOS, FOR_PAGO, MAR_TARJ, IND_ACTI, COD_MDEJ,
                      COD_TNOM, COD_GPRO, TIP_PENS, REG_CESA, SUE_BASI, COD_ARBO, IDE_ARBO,
                      COD_NIV1, COD_NIV2, COD_NIV3, RMT_NIVE, COD_FREP, CAS_CONT, ACT_USUA,
                      ACT_HORA, ACT_ESTA)
SELECT 1, E, '1', 'I', 'N', 'C', 100, 'N', 'N', 'F', 'N', F, F, F, F, F, F, F, '1', 'N', CARGO,
       'ACTIV', 1, 100, 'G', '0', 'A', 'ING01', 1, 1, 'N', 'C', SUELDO, 1, 'BI', 1, 10, N3, NODO,
       JEFE, 0, 'ADMIN', F, 'A'
FROM (SELECT 70555111 AS E, '2021-01-04' AS F, '50010' AS CARGO, 10000000 AS SUELDO, NULL AS N3,
             2 AS NODO, 79123456 AS JEFE
      UNION ALL SELECT 70555222, '2024-01-01', 'AUX040', 1500000, NULL, 2, 70555333
      UNION ALL SELECT 70555333, '2021-03-01', 'ANA030', 3800000, 120, 5, 0
      UNION ALL SELECT 70555444, '2024-01-01', 'ANA030', 3500000, 120, 5, 70555333);

INSERT INTO NM_PDJEF (COD_EMPR, COD_EMPL, RMT_NIVE, EST_DESI, FEC_SOLI)
VALUES (1, 70555333, 5, 'P', '2022-03-01');
INSERT INTO NM_EASIG (COD_EMPR, COD_EMPL, RMT_NDES, EST_REGI, FEC_DESD)
VALUES (1, 52987654, 4, 'A', '2020-06-01');
