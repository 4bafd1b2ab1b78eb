-- What keeps the demo contracts from being deleted: the founder's and the retired analyst's
-- contracts have paid payroll and salary history, the director's contract has pre-payroll
-- novelties; the assistant's contract in company 2 has only a payroll-group history and the
-- lecturer's in company 332 only a level assignment. The apprentice's contract has nothing and
-- may be deleted.
INSERT INTO NM_ACUMU (COD_EMPR, COD_EMPL, NRO_CONT, ANO_ACUM, PER_ACUM, COD_CONC, VAL_ACUM) VALUES
  (1, 79123456, '1', 2024, 1, 1, 15000000),
  (1, 79123456, '1', 2024, 2, 1, 15000000),
  (1, 52987654, '1', 2020, 2, 1, 3200000);

INSERT INTO NM_PRENO (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, CAN_PREN, VAL_PREN) VALUES
  (1, 52987654, '2', 1, 30, 9000000);

INSERT INTO NM_HSUEL (COD_EMPR, RMT_HSUE, COD_EMPL, NRO_CONT, SUE_BASI, CON_FIJ1, CON_FIJ2,
                      CON_FIJ3, FEC_NOVE, FEC_REPO, OBS_ERVA, ACT_USUA, ACT_HORA, ACT_ESTA) VALUES
  (1, 1, 79123456, '1', 12000000, 0, 0, 0, '2010-02-01', '2010-02-01',
   'ACTUALIZACION EN CONTRATOS', 'ADMIN', '2010-02-01 08:00:00', 'A'),
  (1, 2, 79123456, '1', 15000000, 0, 0, 0, '2024-01-01', '2024-01-01',
   'ACTUALIZACION EN CONTRATOS', 'ADMIN', '2024-01-02 08:00:00', 'A'),
  (1, 3, 52987654, '1', 3200000, 0, 0, 0, '2019-03-01', '2019-03-01',
   'ACTUALIZACION EN CONTRATOS', 'ADMIN', '2019-03-01 09:00:00', 'A');

INSERT INTO NM_DISEV (COD_EMPR, COD_EMPL, NRO_CONT, COD_CCOS, POR_DIST) VALUES
  (1, 79123456, '1', 100, 100);

INSERT INTO NM_DISFA (COD_EMPR, COD_EMPL, NRO_CONT, SEC_FACT, COD_FACT, POR_FACT, ACT_USUA,
                      ACT_HORA, ACT_ESTA) VALUES
  (1, 79123456, '1', 1, 1, 60, 'ADMIN', '2024-01-02 08:00:00', 'A'),
  (1, 79123456, '1', 2, 2, 40, 'ADMIN', '2024-01-02 08:00:00', 'A');

INSERT INTO NM_HGPRO (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, COD_GPRO) VALUES
  (2, 40112233, '1', '2023-01-02', 2),
  (2, 40112233, '1', '2023-07-01', 1);

INSERT INTO NM_ASNIV (COD_EMPR, COD_EMPL, NRO_CONT, RMT_NIVE, FEC_ASIG) VALUES
  (332, 16789012, '1', 6, '2024-01-15');
