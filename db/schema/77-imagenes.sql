-- Images of the records of an application: a key (RMT_IMAG, held by the record, such as the
-- contract's RMT_IMAG) numbers the images, SEC_IMAG orders them. The contract module writes its
-- default picture here; the image tool shows and adds the others.
CREATE TABLE IF NOT EXISTS BI_IMAGE (
  COD_EMPR SMALLINT NOT NULL,
  ACT_USUA VARCHAR(8),
  ACT_ESTA VARCHAR(1),
  ACT_HORA DATETIME,
  RMT_IMAG INTEGER NOT NULL,
  SEC_IMAG INTEGER NOT NULL,
  CON_IMAG BLOB,
  COD_ARBO INTEGER,
  RMT_NIVE INTEGER,
  PRIMARY KEY (COD_EMPR, RMT_IMAG, SEC_IMAG)
);
