-- Chooses the suffix of every script file name; the sample's scripts have none.
return ''
