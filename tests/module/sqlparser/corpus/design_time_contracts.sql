SELECT * FROM NM_CONTR
-- expected --
table NM_CONTR
field *
all NM_CONTR
