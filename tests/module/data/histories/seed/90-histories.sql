-- A second contract of 52987654 on a position without pay data, without a salary date, with an
-- observation, an expiry and a resolution date.
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, IND_ACTI, COD_CARG, REG_SALA,
                      SUE_BASI, FEC_SUEL, FEC_VENC, FEC_RESO, FEC_DEJA, RES_DEJA, COD_MDEJ,
                      OBS_ERV2, GAS_PERS, COD_CCOS, ARB_SUCU, ARB_CSUC, FEC_NOVE, COD_FREP,
                      ACT_USUA, ACT_HORA, ACT_ESTA)
VALUES (1, 52987654, '7', 'F', 'A', 'APR070', 'N', 1100000, NULL, '2026-12-31', '2025-04-30',
        '2025-05-01', 'RES-77', 'ING01', 'Traslado de sede', 'S', 300, 3, 'SUC-3',
        '2025-05-01', 52987654, 'ADMIN', '2025-05-01', 'A');
