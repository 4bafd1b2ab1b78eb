-- Configuration codes: a row for all countries and flag groups (0, 0) gives each code its
-- default; rows for a company's flag group (GN_EMPRE.COD_DIFL) override it for that company.
INSERT INTO GN_DIGIF (COD_VARI, PAI_VARI, EMP_VARI, VAL_VARI, TIP_DATO, NOM_VARI) VALUES
  ('Z0000006', 0, 0, 'N', 'A', 'Maneja planta de cargos'),
  ('Z0000011', 0, 0, 'N', 'A', 'Botón de actualización de planta'),
  ('Z0000017', 0, 0, 'N', 'A', 'Registro de cambios de campos del contrato'),
  ('Z0000018', 0, 0, '0', 'N', 'Método de antigüedad'),
  ('Z0000019', 0, 0, '30', 'N', 'Días máximos entre contratos para conservar antigüedad'),
  ('Z0000036', 0, 0, 'N', 'A', 'Licencias no remuneradas y contrato indefinido único'),
  ('Z0000050', 0, 0, 'N', 'A', 'Indicador sindical con bonos de alimentación'),
  ('Z0000059', 0, 0, '1', 'N', 'Manejo de turnos'),
  ('Z0000070', 0, 0, 'N', 'A', 'Reglas de la edición de cliente'),
  ('Z0000111', 0, 0, 'N', 'A', 'Obra o labor como contrato a término fijo'),
  ('Z0000185', 0, 0, 'N', 'A', 'Indicador sindical con extralegales'),
  ('Z0000241', 0, 0, 'S', 'A', 'Descripción del filtro en el reporte');

INSERT INTO GN_DIGIF (COD_VARI, PAI_VARI, EMP_VARI, VAL_VARI, TIP_DATO, NOM_VARI) VALUES
  ('Z0000017', 1, 1, 'S', 'A', 'Registro de cambios de campos del contrato'),
  ('Z0000036', 1, 1, 'S', 'A', 'Licencias no remuneradas y contrato indefinido único'),
  ('Z0000185', 1, 1, 'S', 'A', 'Indicador sindical con extralegales'),
  ('Z0000018', 1, 332, '1', 'N', 'Método de antigüedad'),
  ('Z0000111', 1, 332, 'S', 'A', 'Obra o labor como contrato a término fijo'),
  ('Z0000006', 1, 402, 'S', 'A', 'Maneja planta de cargos'),
  ('Z0000011', 1, 402, 'S', 'A', 'Botón de actualización de planta'),
  ('Z0000050', 2, 2, 'S', 'A', 'Indicador sindical con bonos de alimentación'),
  ('Z0000059', 5, 5, '2', 'N', 'Manejo de turnos'),
  ('Z0000006', 1, 109, 'S', 'A', 'Maneja planta de cargos'),
  ('Z0000036', 1, 109, 'S', 'A', 'Licencias no remuneradas y contrato indefinido único'),
  ('Z0000070', 1, 109, 'S', 'A', 'Reglas de la edición de cliente');
