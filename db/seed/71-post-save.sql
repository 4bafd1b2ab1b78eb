-- Demo rows of the post-save processing and the staff plant.

-- The pensions module is installed: every save looks for the company's web leaders group. Only
-- companies 1 and 332 have one; in company 1 the founder is a member already.
UPDATE GN_MODUL SET INS_MODU = 'S' WHERE INI_MODU = 'PE';
INSERT INTO GN_WGRUP (COD_EMPR, COD_GUSW, NOM_GUSW, TIP_GUSW)
VALUES (1, 10, 'Líderes', 2), (332, 20, 'Líderes', 2);
INSERT INTO GN_WUGRU (COD_EMPR, COD_GUSW, COD_USUA, TIP_EMPL, ACT_USUA, ACT_HORA, ACT_ESTA)
VALUES (1, 10, 79123456, 'E', 'ADMIN', '2024-01-02 08:00:00', 'A');

-- PLANTA ("planta") keeps the staff plant: every right on contracts, in every company, and the
-- plant program's modify permission. ADMIN has no permission row for it.
INSERT INTO GN_USUAR (COD_USUA, NOM_USUA, PAS_USUA, TIP_USUA, PER_INSE, PER_MODI, USU_AUDI, COD_EMPR)
VALUES ('PLANTA', 'Responsable de planta de personal',
        '$argon2id$v=19$m=65536,t=2,p=1$Irl9unpW8ZG3aKXoEK+3Sw$6+V0Azi8T86wG7rYY+DMnUkk9sLWokrYTFIwuugGsS0',
        'C', 'S', 'S', 'N', 402);
INSERT INTO GN_USEMP (COD_USUA, COD_EMPR) SELECT 'PLANTA', COD_EMPR FROM GN_EMPRE;
INSERT INTO NM_PECTR (COD_USUA, PER_VIES, PER_VIE1, PER_VIE2, PER_VIE3, PER_VIFC, PER_VIFV, PER_VIFA
 , PER_MOFC, PER_MOFV, PER_MOFA, PER_VSFV, PER_MDFV, PER_VIRC, PER_MORC, PER_VIRS, PER_MORS
 , PER_VSPP, PER_CARE, PER_ESFU, PER_FERE, PER_RESO, PER_MODS, PER_MOD1, PER_MOD2, PER_MOD3
 , MOD_ACTI, MOD_FECO, MOD_FEIN, MOD_POSE, MOD_NOMB, MOD_CCOS, MOD_ARNO, VIS_ARNO, MOD_INAC
 , MOD_RETC, CAM_CARG, ACT_PLAN)
VALUES ('PLANTA', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S');
INSERT INTO GN_PERMI (COD_USUA, COD_PROG, PER_CONS, PER_INSE, PER_MODI, PER_BORR)
VALUES ('PLANTA', 'ZACPLANT', 'S', 'S', 'S', 'N');

-- Company 402: 30111222 moved to JEF020 on cost centre 300 but still holds his post 4021 on
-- ANA030; 30222333's contract ended while he holds post 4022. Posts 4023 and 4024 are vacant.
INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, IND_REST, PRO_ESPE,
                      NAC_IONA, TIP_DOCU, FEC_NACI, SEX_EMPL, EST_CIVI) VALUES
  (402, 30111222, 'ANDRÉS FELIPE', 'RUIZ OSPINA', 'H-0101', 'N', 'N', 'D', 'C', '1985-09-12', 'M', 'C'),
  (402, 30222333, 'LUISA MARÍA', 'GÓMEZ TORO', 'H-0102', 'N', 'N', 'D', 'C', '1979-04-30', 'F', 'S');
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, TIP_CNFJ, TIP_REMU, POR_REMU,
                      MAN_TURN, ROT_TURN, TIP_SALA, REG_SALA, FEC_CONT, FEC_INGR, FEC_NOMB,
                      FEC_POSE, FEC_ANTI, FEC_SUEL, FEC_DEJA, TIP_RETE, IND_SIND, COD_CARG,
                      COD_ESCA, COD_CENP, COD_CCOS, FOR_PAGO, MAR_TARJ, IND_ACTI, COD_MDEJ,
                      COD_TNOM, COD_GPRO, TIP_PENS, REG_CESA, SUE_BASI, COD_ARBO, IDE_ARBO,
                      COD_NIV1, COD_NIV2, COD_NIV3, RMT_NIVE, RMT_PLAN, COD_FREP, CAS_CONT,
                      ACT_USUA, ACT_HORA, ACT_ESTA) VALUES
  (402, 30111222, '1', 'I', 'N', 'C', 100, 'N', 'N', 'F', 'N', '2022-01-03', '2022-01-03',
   '2022-01-03', '2022-01-03', '2022-01-03', '2022-01-03', '2024-03-01', '1', 'N', 'JEF020',
   'ACTIV', 1, 300, 'G', '0', 'A', 'ING01', 1, 1, 'N', 'C', 6000000, 1, 'BI', 1, 20, 210, 6,
   4021, 0, 0, 'ADMIN', '2024-03-01 09:00:00', 'M'),
  (402, 30222333, '1', 'I', 'N', 'C', 100, 'N', 'N', 'F', 'N', '2021-02-01', '2021-02-01',
   '2021-02-01', '2021-02-01', '2021-02-01', '2021-02-01', '2024-03-01', '1', 'N', 'JEF020',
   'RETIR', 2, 300, 'G', '0', 'I', 'REN10', 1, 1, 'N', 'C', 6500000, 1, 'BI', 1, 20, 210, 6,
   4022, 0, 0, 'ADMIN', '2024-03-01 09:00:00', 'M');
INSERT INTO AC_PLANT (COD_EMPR, RMT_PLAN, COD_CARG, COD_CCOS, COD_ARBO, IDE_ARBO, RMT_NIVE,
                      COD_NIV1, COD_NIV2, COD_NIV3, COD_ESCA, TIP_MANO, COD_EMPL, ACT_USUA,
                      ACT_HORA, ACT_ESTA) VALUES
  (402, 4021, 'ANA030', 200, 1, 'BI', 4, 1, 10, 110, 'PRUEB', 'D', 30111222, 'ADMIN', '2022-01-03', 'A'),
  (402, 4022, 'JEF020', 300, 1, 'BI', 6, 1, 20, 210, 'ACTIV', 'G', 30222333, 'ADMIN', '2021-02-01', 'A'),
  (402, 4023, 'ANA030', 200, 1, 'BI', 4, 1, 10, 110, 'ACTIV', 'D', 0, 'ADMIN', '2021-01-04', 'A'),
  (402, 4024, 'JEF020', 300, 1, 'BI', 6, 1, 20, 210, 'ACTIV', 'G', 0, 'ADMIN', '2021-01-04', 'A');
UPDATE BI_CARGO SET NUM_OCUP = 1 WHERE COD_EMPR = 402 AND COD_CARG IN ('ANA030', 'JEF020');
