-- Demo rows of the academic record and the outside integrations of a saved contract.

-- The academic module is installed: a saved lecturer contract ("C") goes to the academic system.
-- Company 332 has the document type "C" homologated, so its lecturers are accepted as they are;
-- elsewhere the service answers that the document type is not homologated.
UPDATE GN_MODUL SET INS_MODU = 'S' WHERE INI_MODU = 'AT';
INSERT INTO GN_HTTSE (COD_EMPR, TIP_IDEK, TIP_IDES, TIP_IDEO) VALUES (332, 'C', 'CED', 'CC');
UPDATE BI_EMPLE SET FEC_EXPE = '1988-06-10', PAI_EXPE = 169, DTO_EXPE = 76, MPI_EXPE = 1,
                    FOR_ACAD = 'M'
 WHERE COD_EMPR = 332 AND COD_EMPL = 16789012;
INSERT INTO NM_DCADO (COD_EMPR, COD_CADO, NOM_CADO) VALUES
  (332, 1, 'Catedrático asociado'), (332, 2, 'Catedrático titular');
INSERT INTO NM_DHODO (COD_EMPR, COD_EMPL, NRO_CONT, COD_CADO) VALUES (332, 16789012, '1', 1);

-- Company 2 registers its employees as partners of the accounting system: cost centres 100 to 400
-- are mapped to it, 500 is not (a contract moved there cannot be registered).
INSERT OR IGNORE INTO GN_WEBSE (COD_EMPR, TIP_SERV, WES_URLU, WES_SERV, WES_PEUR, BDE_SERV,
                                BDE_NOBD, BDE_USER, BDE_PASS, BDE_MOTO)
VALUES (2, 'X', 'https://contable.spac.demo/terceros', 'Terceros', 'SPAC', '', '', '', '', '');
INSERT INTO NM_NCRCO (COD_EMPR, COD_CONT, COD_CCOS, COD_CREL) VALUES
  (2, 2, 100, 'CC-100'), (2, 2, 200, 'CC-200'), (2, 2, 300, 'CC-300'), (2, 2, 400, 'CC-400');

-- Company 402 keeps its employees in the document-management service's registry: cost centre 300
-- is department 3001 there, 400 has a code that is no number; work centre 1 is office 11, work
-- centre 2 has none.
INSERT OR IGNORE INTO GN_WEBSE (COD_EMPR, TIP_SERV, WES_URLU, WES_SERV, WES_PEUR, BDE_SERV,
                                BDE_NOBD, BDE_USER, BDE_PASS, BDE_MOTO)
VALUES (402, 'P', 'https://gestion.hsr.demo/servicios', 'RegistroEmpleados', '', '', '', '', '',
        '');
INSERT INTO NM_SAPCO (COD_EMPR, COD_CCOS, COD_CSAP) VALUES (402, 300, '3001'), (402, 400, 'X-40');
UPDATE NM_CENTP SET COD_LOCA = 11 WHERE COD_EMPR = 402 AND COD_CENP = 1;

-- Towns of the employees' addresses and birth places.
INSERT INTO GN_DIVIP (COD_PAIS, COD_DPTO, COD_MPIO, NOM_MPIO) VALUES
  (169, 11, 1, 'Bogotá D.C.'), (169, 76, 1, 'Cali'), (169, 5, 1, 'Medellín');
