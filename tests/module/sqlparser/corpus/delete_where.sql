DELETE FROM t WHERE x = 1
-- expected --
kind DELETE
target t
where x = 1
reads t
