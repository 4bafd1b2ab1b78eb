-- Pensioners of company 1 whose changes reach the affiliates' register: a pensioner with two
-- register identifiers, a deceased beneficiary living abroad, and an active employee whose
-- retirement opens a clearance.
INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, IND_REST, PRO_ESPE,
                      NAC_IONA, TIP_DOCU, FEC_NACI, SEX_EMPL, PAI_RESI, DTO_RESI, MPI_RESI,
                      PAI_NACI, DTO_NACI, MPI_NACI, PAG_EXTE, FEC_FALL, BOX_MAIL) VALUES
  (1, 71234567, 'LUIS ALBERTO', 'RAMÍREZ OSPINA', 'E-0101', 'N', 'N', 'D', 'C', '1955-04-02', 'M',
   169, 11, 1, 169, 5, 1, 'N', NULL, ''),
  (1, 41876543, 'MARTA INÉS', 'CUERVO DE LEÓN', 'E-0102', 'N', 'N', 'D', 'C', '1950-08-20', 'F',
   249, 0, 0, 169, 11, 1, 'S', '2025-01-15', ''),
  (1, 80123001, 'PEDRO PABLO', 'NIÑO ARIAS', 'E-0103', 'N', 'N', 'D', 'C', '1985-10-10', 'M',
   169, 11, 1, 169, 11, 1, 'N', NULL, 'pnino@iasa.demo');

INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, TIP_CNFJ, TIP_REMU, POR_REMU, MAN_TURN,
                      ROT_TURN, COD_TURN, COD_GTUR, TIP_SALA, FEC_CONT, FEC_INGR, FEC_NOMB,
                      FEC_POSE, FEC_DEJA, TIP_RETE, IND_SIND, COD_CARG, COD_ESCA, COD_CENP,
                      COD_CCOS, FOR_PAGO, MAR_TARJ, IND_ACTI, COD_MDEJ, COD_TNOM, COD_GPRO,
                      TIP_PENS, REG_CESA, FEC_ANTI, SUE_BASI, FEC_SUEL, COD_ARBO, IDE_ARBO,
                      COD_NIV1, COD_NIV2, COD_NIV3, RMT_NIVE, ACT_USUA, ACT_HORA, ACT_ESTA,
                      COD_AREA, COD_FREP, CAS_CONT, DIA_CONF, EST_PENS, CSR_PAMP, COD_PENS,
                      PEN_COMP, PEN_TIPO, MOD_PENS, RES_DEJA, FEC_RESO) VALUES
  (1, 71234567, '1', 'P', 'N', 'C', 100, 'N', 'N', 1, 2, 'F', '2019-06-01', '2019-06-01',
   '2019-06-01', '2019-06-01', '2019-06-01', '1', 'N', 'ANA030', 'ACTIV', 1, 200, 'G', '0', 'P',
   'PEN12', 4, 1, 'N', 'C', '2019-06-01', 2600000, '2024-01-01', 1, 'BI', 1, 10, 120, 5,
   'ADMIN', '2024-01-02 08:00:00', 'A', 1, 0, 0, 0, 'S', 0, 1, 'N', 1, 0, 'RES-0101', '2019-05-10'),
  (1, 41876543, '1', 'I', 'N', 'C', 100, 'N', 'N', 1, 2, 'F', '2020-03-01', '2020-03-01',
   '2020-03-01', '2020-03-01', '2020-03-01', '1', 'N', 'ANA030', 'ACTIV', 1, 100, 'G', '0', 'B',
   'PEN12', 4, 1, 'N', 'C', '2020-03-01', 3000000, '2020-03-01', 1, 'BI', 1, 10, 120, 5,
   'ADMIN', '2020-03-02 08:00:00', 'A', 1, 0, 0, 0, 'A', 0, 7, 'N', 1, 0, NULL, NULL),
  (1, 80123001, '1', 'I', 'N', 'C', 100, 'N', 'N', 1, 2, 'F', '2024-05-02', '2024-05-02',
   '2024-05-02', '2024-05-02', '2024-05-02', '1', 'N', 'AUX040', 'ACTIV', 1, 400, 'G', '0', 'A',
   'ING01', 1, 1, 'N', 'C', '2024-05-02', 1800000, '2024-05-02', 1, 'BI', 1, 10, 120, 5,
   'ADMIN', '2024-05-02 08:00:00', 'A', 1, 52987654, 0, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL,
   NULL);

-- The register's identifiers of the pensioner's contract: the latest one counts.
INSERT INTO PN_MAPEN (COD_EMPR, COD_EMPL, NRO_CONT, RMT_MAPE, IDE_RUAF) VALUES
  (1, 71234567, '1', 1, 'RUAF-0007'),
  (1, 71234567, '1', 2, ' RUAF-0042 ');
