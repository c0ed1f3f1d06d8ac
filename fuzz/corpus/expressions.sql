select decode(x, null, 'n', 1, 'um', 'outro') "Código", 10/4 d, 5 - 1 || ' itens' c, nvl('', 'x'),
       substr(s, 0, 2), round(v / (q - 1), 2), trunc(sysdate) - 1, user "USER",
       count(*) over (partition by g order by x desc), row_number() over (order by a, b nulls first),
       case when a = 1 then 'a' || b else -c end, DATE '2026-12-15', :1, t.*
  from korva_fin.titulo_receber t, (select 1 x from dual) tmp /* comment */ -- line
 where t.data between :DATA_INICIAL and :data_final and upper(t.nome) like 'AÇÃO%'
 order by 1, 2 desc
