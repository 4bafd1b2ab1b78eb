-- A few named employees and their contracts; the builder adds generated ones for the demo.
INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, IND_REST, PRO_ESPE,
                      NAC_IONA, TIP_DOCU, FEC_NACI, SEX_EMPL, TEL_RESI, TEL_MOVI, EEE_MAIL,
                      BOX_MAIL, DIR_RESI, EST_CIVI) VALUES
  (1, 79123456, 'CARLOS ANDRÉS', 'PÉREZ GÓMEZ', 'E-0001', 'N', 'N', 'D', 'C', '1975-03-14', 'M', '6015551234', '3005551234', 'carlos.perez@correo.demo', 'cperez@iasa.demo', 'Calle 10 # 20-30', 'C'),
  (1, 52987654, 'MARÍA FERNANDA', 'LÓPEZ RUIZ', 'E-0002', 'N', 'N', 'D', 'C', '1982-07-01', 'F', '6015555678', '3105555678', 'maria.lopez@correo.demo', 'mlopez@iasa.demo', 'Carrera 7 # 45-12', 'S'),
  (1, 1020304050, 'JUAN DAVID', 'MARTÍNEZ SOTO', 'E-0003', 'N', 'N', 'D', 'C', '1995-11-23', 'M', '', '3205550001', 'juan.martinez@correo.demo', '', 'Avenida 68 # 1-10', 'S'),
  (2, 40112233, 'ROSA', 'QUISPE MAMANI', 'P-0001', 'N', 'N', 'D', 'D', '1988-02-10', 'F', '', '987650001', 'rosa.quispe@correo.demo', '', 'Jr. Lima 123', 'C'),
  (332, 16789012, 'ELENA', 'VARGAS CASTRO', 'U-0001', 'N', 'N', 'D', 'C', '1970-05-05', 'F', '', '3155550002', 'elena.vargas@correo.demo', '', 'Calle 5 # 36-08', 'V');

-- ADMIN's employee record, so that the user's own contract can be found.
UPDATE GN_USUAR SET COD_EMPL = 79123456, COD_EMPR = 1 WHERE COD_USUA = 'ADMIN';

INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, TIP_REMU, POR_REMU, MAN_TURN,
                      ROT_TURN, COD_TURN, COD_GTUR, TIP_SALA, FEC_CONT, FEC_INGR, FEC_VENC,
                      TIP_RETE, IND_SIND, COD_CARG, COD_ESCA, COD_CENP, COD_CCOS, FOR_PAGO,
                      MAR_TARJ, IND_ACTI, COD_MDEJ, COD_TNOM, COD_GPRO, REG_CESA, FEC_ANTI,
                      SUE_BASI, FEC_SUEL, COD_ARBO, IDE_ARBO, COD_NIV1, COD_NIV2, COD_NIV3,
                      RMT_NIVE, ACT_USUA, ACT_HORA, ACT_ESTA, COD_AREA, COD_FREP, CAS_CONT,
                      TIP_CNFJ, DIA_CONF, OBS_ERV2) VALUES
  (1, 79123456, '1', 'I', 'F', 100, 'N', 'N', 1, 2, 'I', '2010-02-01', '2010-02-01', NULL,
   '1', 'N', 'GER001', 'ACTIV', 1, 100, 'T', 'N', 'A', 'ING01', 1, 1, 'N', '2010-02-01',
   15000000, '2024-01-01', 1, 'BI', 1, 0, 0, 1, 'ADMIN', '2024-01-02 08:00:00', 'A', 1, 0, 0,
   'N', 0, 'Gerente desde la fundación'),
  (1, 52987654, '1', 'F', 'F', 100, 'N', 'N', 1, 2, 'F', '2019-03-01', '2019-03-01', '2020-02-29',
   '1', 'N', 'ANA030', 'RETIR', 1, 200, 'T', 'N', 'I', 'TER11', 1, 1, 'N', '2019-03-01',
   3200000, '2019-03-01', 1, 'BI', 1, 10, 110, 4, 'ADMIN', '2020-03-01 09:00:00', 'M', 1, 79123456, 0,
   'F', 365, ''),
  (1, 52987654, '2', 'I', 'F', 100, 'N', 'N', 1, 2, 'I', '2020-06-01', '2020-06-01', NULL,
   '1', 'S', 'DIR010', 'ACTIV', 1, 200, 'T', 'N', 'A', 'ASC02', 1, 1, 'N', '2019-03-01',
   9000000, '2024-01-01', 1, 'BI', 1, 10, 110, 4, 'ADMIN', '2024-01-02 08:00:00', 'A', 1, 79123456, 0,
   'N', 0, ''),
  (1, 1020304050, '1', 'S', 'F', 75, 'S', 'N', 2, 1, 'F', '2024-02-01', '2024-02-01', '2025-07-31',
   '1', 'N', 'APR070', 'PRUEB', 2, 300, 'T', 'N', 'A', 'ING01', 2, 4, 'N', '2024-02-01',
   1000000, '2024-02-01', 1, 'BI', 1, 20, 210, 6, 'ADMIN', '2024-02-01 10:30:00', 'A', 3, 52987654, 0,
   'A', 546, 'Contrato de aprendizaje'),
  (2, 40112233, '1', 'F', 'F', 100, 'N', 'N', 1, 2, 'F', '2023-01-02', '2023-01-02', '2024-12-31',
   '1', 'N', 'AUX040', 'ACTIV', 1, 400, 'T', 'N', 'A', 'ING01', 1, 1, 'N', '2023-01-02',
   1800, '2023-01-02', 1, 'BI', 1, 10, 120, 5, 'ADMIN', '2023-01-02 08:00:00', 'A', 1, 0, 0,
   'F', 729, ''),
  (332, 16789012, '1', 'C', 'F', 100, 'N', 'N', 1, 2, 'F', '2024-01-15', '2024-01-15', '2024-06-15',
   '1', 'N', 'DOC060', 'ACTIV', 1, 300, 'T', 'N', 'A', 'ING01', 3, 3, 'N', '2024-01-15',
   4200000, '2024-01-15', 1, 'BI', 1, 20, 210, 6, 'ADMIN', '2024-01-15 08:00:00', 'A', 1, 0, 0,
   'U', 152, 'Cátedra semestral');
