select codigo_empresa, '('||to_char(codigo_empresa,'00')||') '||razao_social RAZAO_SOCIAL, razao_social DESCRICAO
  from KORVA_FIS.EMPRESA empresa
 where korva.permissao_empresa(empresa.codigo_empresa) = 1
union all
select 0, ' <Todas>', ' <Todas>' from KORVA.DUAL
 order by codigo_empresa
