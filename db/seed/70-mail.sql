-- Notification mails of company 332 (the other companies have no templates and send nothing):
-- the movement, salary, cost-centre and boss templates of the contract program (no position
-- template), the extra recipients of the salary mail, the clearance workflow of type "Y" with its
-- authorisers, and two employees whose retirement a person can save and follow to the relay.
INSERT INTO GN_INFNO (COD_EMPR, COD_PROG, TIP_MAIL, ASU_NTOM, CUE_RPOM, COR_EMPL, COR_JEIN, COR_JEES) VALUES
  (332, 'ZLorvane', 'IG', 'Ingreso de personal',
   'Ingresa <<nomempl>> <<apeempl>> (<<codempl>>) el <<fcingrc>> como <<nomcarg>>.', 'S', 'S', 'N'),
  (332, 'ZLorvane', 'AS', 'Ascenso de personal',
   'Asciende <<nomempl>> <<apeempl>> (<<codempl>>) a <<nomcarg>> el <<fecnove>>.', 'S', 'S', 'N'),
  (332, 'ZLorvane', 'RT', 'Retiro de personal',
   'Retiro de <<NomEmpl>> <<apeempl>> (<<codempl>>) el <<fecreti>> por <<nommdej>>.', 'S', 'S', 'N'),
  (332, 'ZLorvane', 'TR', 'Traslado de personal',
   'Traslado de <<nomempl>> <<apeempl>> (<<codempl>>) a <<nomccos>> el <<fecnove>>.', 'S', 'S', 'N'),
  (332, 'ZLorvane', 'CS', 'Cambio de salario',
   'Salario anterior <<sueante>>, nuevo <<suebasi>>, diferencia <<difsuel>>.', 'S', 'S', 'S'),
  (332, 'ZLorvane', 'CC', 'Cambio de centro de costo',
   'Centro de costo <<ccsanth>> <<ncsanth>> a <<codccos>> <<nomccos>>.', 'N', 'N', 'S'),
  (332, 'ZLorvane', 'CJ', 'Cambio de jefe',
   'Nuevo jefe de <<nomempl>> <<apeempl>>: <<jefinmd>>.', 'S', 'S', 'N');

INSERT INTO GN_CORNO (COD_EMPR, COD_PROG, TIP_MAIL, RMT_CORN, COD_EMPL, NOM_EMPL, APE_EMPL, DIR_MAIL) VALUES
  (332, 'ZLORVANE', 'CS', 1, 0, 'NOMINA', '', ' nomina@uvc.demo '),
  (332, 'ZLORVANE', 'CS', 2, 0, 'SIN CORREO', '', ''),
  (332, 'ZLORVANE', 'CC', 1, 0, 'NOMINA', '', 'nomina@uvc.demo');

UPDATE BI_EMPLE SET BOX_MAIL = 'evargas@uvc.demo' WHERE COD_EMPR = 332 AND COD_EMPL = 16789012;

INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, IND_REST, PRO_ESPE,
                      NAC_IONA, TIP_DOCU, FEC_NACI, SEX_EMPL, TEL_RESI, TEL_MOVI, EEE_MAIL,
                      BOX_MAIL, DIR_RESI, EST_CIVI) VALUES
  (332, 19456789, 'RICARDO', 'ORTIZ PARRA', 'U-0002', 'N', 'N', 'D', 'C', '1968-09-12', 'M', '6025550101', '3155550101', 'ricardo.ortiz@correo.demo', 'rortiz@uvc.demo', 'Calle 9 # 4-20', 'C'),
  (332, 19888777, 'SANDRA MILENA', 'PÉREZ DÍAZ', 'U-0003', 'N', 'N', 'D', 'C', '1990-04-18', 'F', '6025550202', '3155550202', 'sandra.perez@correo.demo', '', 'Carrera 3 # 12-40', 'S');

INSERT INTO BI_DATAD (COD_EMPR, COD_EMPL, TEL_OFIC, EXT_OFIC, DIR_OFIC) VALUES
  (332, 19888777, '6025551000', '214', 'Edificio administrativo, oficina 201');

INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, TIP_CNFJ, TIP_REMU, POR_REMU, MAN_TURN,
                      ROT_TURN, COD_TURN, COD_GTUR, TIP_SALA, FEC_CONT, FEC_INGR, FEC_NOMB,
                      FEC_POSE, FEC_DEJA, TIP_RETE, IND_SIND, COD_CARG, COD_ESCA, COD_CENP,
                      COD_CCOS, FOR_PAGO, MAR_TARJ, IND_ACTI, COD_MDEJ, COD_TNOM, COD_GPRO,
                      TIP_PENS, REG_CESA, FEC_ANTI, SUE_BASI, FEC_SUEL, COD_ARBO, IDE_ARBO,
                      COD_NIV1, COD_NIV2, COD_NIV3, RMT_NIVE, ACT_USUA, ACT_HORA, ACT_ESTA,
                      COD_AREA, COD_FREP, CAS_CONT, DIA_CONF) VALUES
  (332, 19456789, '1', 'I', 'N', 'C', 100, 'N', 'N', 1, 2, 'F', '2015-02-02', '2015-02-02',
   '2015-02-02', '2015-02-02', '2015-02-02', '1', 'N', 'JEF020', 'ACTIV', 1, 100, 'G', '0', 'A',
   'ING01', 1, 1, 'N', 'C', '2015-02-02', 10000000, '2015-02-02', 1, 'BI', 1, 10, 110, 4,
   'ADMIN', '2015-02-02 08:00:00', 'A', 1, 0, 0, 0),
  (332, 19888777, '1', 'I', 'N', 'C', 100, 'N', 'N', 1, 2, 'F', '2023-02-01', '2023-02-01',
   '2023-02-01', '2023-02-01', '2023-02-01', '1', 'N', 'ANA030', 'ACTIV', 1, 200, 'G', '0', 'A',
   'ING01', 1, 1, 'N', 'C', '2023-02-01', 4000000, '2023-02-01', 1, 'BI', 1, 10, 110, 4,
   'ADMIN', '2023-02-01 08:00:00', 'A', 1, 19456789, 0, 0);

-- The clearance workflow of type "Y" and the two people who authorise Sandra's clearance.
INSERT INTO GN_EFLUJ (COD_FLUJ, TIP_FLUJ, NOM_FLUJ) VALUES (5, 'Y', 'Paz y salvo de retiro');
INSERT INTO GN_FLUJO (COD_EMPR, COD_FLUJ, COD_ESTA, AUT_NIVE) VALUES (332, 5, 1, 'S');
INSERT INTO GN_AUTNI (COD_EMPR, COD_EMPL, NRO_CONT, COD_FLUJ, COD_ESTA, RMT_AUTN, BOX_MAIL) VALUES
  (332, 19888777, '1', 5, 1, 1, 'decano@uvc.demo'),
  (332, 19888777, '1', 5, 1, 2, 'rectoria@uvc.demo');

-- Clearance responsibles of company 1's monthly payroll: a named person, and the employee's own
-- boss; the pensioners' payroll (class 4) has none.
INSERT INTO NM_RCNAR (COD_EMPR, COD_TNOM, RMT_RCNA, COD_EMAU, COD_AREA, MAN_JEFI) VALUES
  (1, 1, 1, 79123456, 200, 'N'),
  (1, 1, 2, 0, 100, 'S');
