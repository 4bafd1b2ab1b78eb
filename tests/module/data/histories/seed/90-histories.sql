-- A second contract of 52987654 on a position without pay data, without a salary date, with an
-- observation, an expiry and a resolution date.
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, IND_ACTI, COD_CARG, REG_SALA,
                      SUE_BASI, FEC_SUEL, FEC_VENC, FEC_RESO, FEC_DEJA, RES_DEJA, COD_MDEJ,
                      OBS_ERV2, GAS_PERS, COD_CCOS, ARB_SUCU, ARB_CSUC, FEC_NOVE, COD_FREP,
                      ACT_USUA, ACT_HORA, ACT_ESTA)
VALUES (1, 52987654, '7', 'F', 'A', 'APR070', 'N', 1100000, NULL, '2026-12-31', '2025-04-30',
        '2025-05-01', 'RES-77', 'ING01', 'Traslado de sede', 'S', 300, 3, 'SUC-3',
        '2025-05-01', 52987654, 'ADMIN', '2025-05-01', 'A');

-- A novelty of concept 7, which company 1's configuration never reaches (6 is not configured).
INSERT INTO NM_HOCOF (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_HOCO, COD_EMPL, NRO_CONT,
                      NUM_CONC, FEC_NOVE, VAL_CONC, CAN_CONC, SUE_BASI, OBS_ERVA, TIP_NOVE,
                      EST_NOVE)
VALUES ('ADMIN', '2024-01-02', 'A', 1, 2, 52987654, '2', 7, '2024-01-01', 10, 1, 9000000,
        'AUXILIO 2024', 'F', 'A');

-- A contract number longer than the salary history keeps.
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, IND_ACTI, COD_CARG, SUE_BASI,
                      FEC_SUEL, ACT_USUA, ACT_HORA, ACT_ESTA)
VALUES (1, 52987654, '12345678901', 'I', 'A', 'DIR010', 9500000, '2024-06-01', 'ADMIN',
        '2024-06-01', 'A');
