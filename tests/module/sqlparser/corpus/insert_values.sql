INSERT INTO t (a, b) VALUES (1, 2)
-- expected --
kind INSERT
target t
column a
column b
value 1
value 2
reads t
