UPDATE t SET a = 1, b = 2 WHERE c = 3
-- expected --
kind UPDATE
target t
where c = 3
set 
set a = 1
set b = 2
reads t
