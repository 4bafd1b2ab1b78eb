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
