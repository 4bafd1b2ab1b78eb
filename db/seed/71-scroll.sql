-- The seniority bonus of company 1 rides on its third fixed concept; the founder's contract gets
-- 15 % for its bonus of 300000.
INSERT INTO NM_PRAPA (COD_EMPR, CON_FIJO) VALUES (1, 3);
UPDATE NM_CONTR SET CON_FIJ3 = 300000 WHERE COD_EMPR = 1 AND COD_EMPL = 79123456 AND NRO_CONT = '1';
INSERT INTO NM_PRAPR (COD_EMPR, COD_EMPL, NRO_CONT, VAL_PRIA, POR_PRIA)
VALUES (1, 79123456, '1', 300000, 15);

-- A retired pensioner of company 1 whose social-security codes the selectors show.
INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, IND_REST, PRO_ESPE,
                      NAC_IONA, TIP_DOCU, FEC_NACI, SEX_EMPL)
VALUES (1, 30555666, 'JORGE ELIÉCER', 'RAMÍREZ TORRES', 'E-0030', 'N', 'N', 'D', 'C',
        '1958-09-12', 'M');
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, TIP_REMU, POR_REMU, MAN_TURN,
                      ROT_TURN, TIP_SALA, FEC_CONT, FEC_INGR, TIP_RETE, IND_SIND, COD_CARG,
                      COD_ESCA, COD_CENP, COD_CCOS, FOR_PAGO, MAR_TARJ, IND_ACTI, FEC_NOMB,
                      FEC_POSE, COD_MDEJ, FEC_DEJA, COD_TNOM, COD_GPRO, TIP_PENS, REG_CESA,
                      FEC_ANTI, SUE_BASI, FEC_SUEL, COD_ARBO, IDE_ARBO, COD_NIV1, COD_NIV2,
                      COD_NIV3, RMT_NIVE, ACT_USUA, ACT_HORA, ACT_ESTA, COD_FREP, PEN_TIPO,
                      COD_PENS, TIP_COTI, CSR_PAMP, MOD_PENS, TIP_VILA, EST_PENS, TIP_CNFJ)
VALUES (1, 30555666, '1', 'P', 'C', 100, 'N', 'N', 'F', '2015-01-01', '2015-01-01', '1', 'N',
        'ANA030', 'ACTIV', 1, 100, 'G', '0', 'J', '2015-01-01', '2015-01-01', 'ING01',
        '2024-06-30', 1, 1, 'N', 'C', '2015-01-01', 3500000, '2015-01-01', 1, 'BI', 1, 10, 110, 4,
        'ADMIN', '2024-06-30 08:00:00', 'A', 0, 121, 3, '2', 9, 2, '10.P1', 'A', 'N');
