INSERT INTO t SELECT a FROM u
-- expected --
kind INSERT
target t
reads t
reads u
