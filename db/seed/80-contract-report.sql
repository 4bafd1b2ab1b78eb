-- The contract list report's filter description: off for the flag group 107 of country 1, so
-- company 107 describes no search while the other companies keep the general "S".
INSERT INTO GN_DIGIF (COD_VARI, PAI_VARI, EMP_VARI, VAL_VARI, TIP_DATO, NOM_VARI) VALUES
  ('Z0000241', 1, 107, 'N', 'A', 'Descripción del filtro en el reporte');
