-- Company 402's administrative assistants on node 5 (Finanzas): what the staff-plant button, the
-- organisation level and the document pages work on. 80333444 holds posts 4031 ("G") and 4032
-- ("V"), the last of which the labour-type question preselects; 80111222 has no official's state
-- and holds 4033 (a labour type the question does not know); 80555666 holds no post.
INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, IND_REST, PRO_ESPE,
                      NAC_IONA, TIP_DOCU, FEC_NACI, SEX_EMPL, EST_CIVI) VALUES
  (402, 80333444, 'MARTA LUCÍA', 'ÁLVAREZ PEÑA', 'H-0201', 'N', 'N', 'D', 'C', '1990-06-15', 'F', 'S'),
  (402, 80111222, 'JOSÉ IGNACIO', 'BETANCUR RÍOS', 'H-0202', 'N', 'N', 'D', 'C', '1988-02-03', 'M', 'C'),
  (402, 80555666, 'SOFÍA', 'CÁRDENAS LUNA', 'H-0203', 'N', 'N', 'D', 'C', '1995-11-21', 'F', 'S');
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, TIP_CNFJ, TIP_REMU, POR_REMU,
                      MAN_TURN, ROT_TURN, TIP_SALA, REG_SALA, FEC_CONT, FEC_INGR, FEC_NOMB,
                      FEC_POSE, FEC_ANTI, FEC_SUEL, FEC_DEJA, TIP_RETE, IND_SIND, COD_CARG,
                      COD_ESCA, COD_CENP, COD_CCOS, FOR_PAGO, MAR_TARJ, IND_ACTI, COD_MDEJ,
                      COD_TNOM, COD_GPRO, TIP_PENS, REG_CESA, SUE_BASI, COD_ARBO, IDE_ARBO,
                      COD_NIV1, COD_NIV2, COD_NIV3, RMT_NIVE, RMT_PLAN, COD_FREP, CAS_CONT,
                      ACT_USUA, ACT_HORA, ACT_ESTA)
SELECT 402, E.COD, '1', 'I', 'N', 'C', 100, 'N', 'N', 'F', 'N', '2023-02-01', '2023-02-01',
       '2023-02-01', '2023-02-01', '2023-02-01', '2023-02-01', '2024-03-01', '1', 'N', 'AUX040',
       E.ESCA, 1, 200, 'G', '0', 'A', 'ING01', 1, 1, 'N', 'C', 1500000, 1, 'BI', 1, 10, 120, 5,
       E.PLAN, 0, 0, 'ADMIN', '2024-03-01 09:00:00', 'M'
FROM (SELECT 80333444 AS COD, 'ACTIV' AS ESCA, 4032 AS PLAN
      UNION ALL SELECT 80111222, NULL, 4033
      UNION ALL SELECT 80555666, 'ACTIV', 0) E;
INSERT INTO AC_PLANT (COD_EMPR, RMT_PLAN, COD_CARG, COD_CCOS, COD_ARBO, IDE_ARBO, RMT_NIVE,
                      COD_NIV1, COD_NIV2, COD_NIV3, COD_ESCA, TIP_MANO, TIP_CARG, COD_EMPL,
                      ACT_USUA, ACT_HORA, ACT_ESTA) VALUES
  (402, 4031, 'AUX040', 200, 1, 'BI', 5, 1, 10, 120, 'ACTIV', 'G', 'ADM', 80333444, 'ADMIN', '2023-02-01', 'A'),
  (402, 4032, 'AUX040', 200, 1, 'BI', 5, 1, 10, 120, 'ACTIV', 'V', 'ADM', 80333444, 'ADMIN', '2023-02-01', 'A'),
  (402, 4033, 'AUX040', 200, 1, 'BI', 5, 1, 10, 120, 'ACTIV', 'X', 'ADM', 80111222, 'ADMIN', '2023-02-01', 'A');
UPDATE BI_CARGO SET NUM_OCUP = 3 WHERE COD_EMPR = 402 AND COD_CARG = 'AUX040';
