-- Fixture rows of the data-module tests: a flag whose value has blanks around it, one that only a
-- country and flag group have, a company whose entity type is written in lower case and one
-- without social-security parameters.
INSERT INTO GN_DIGIF (COD_VARI, PAI_VARI, EMP_VARI, VAL_VARI, TIP_DATO, NOM_VARI)
  VALUES ('Z9999001', 0, 0, '  S  ', 'A', 'Valor con blancos'),
         ('Z9999002', 1, 1, 'S', 'A', 'Solo para el país 1 y el grupo 1');
UPDATE NM_PARSS SET TIP_ENTI = 'u' WHERE COD_EMPR = 4;
DELETE FROM NM_PARSS WHERE COD_EMPR = 5;
