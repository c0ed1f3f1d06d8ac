// The foundation's demo rows: companies (one with a logo drawn here), users with their company
// permissions, warehouses active and inactive, and the error message patterns. Deterministic,
// so the documents and tests can name every row.
#include "foundation.h"

#include "../engine/session.h"

#include <cstdint>

namespace korva::server::foundation {
namespace {

// Writes the low byte first, then the high one, so 0x1234 becomes the bytes 0x34, 0x12; the header
// fields of the logo are laid out this way.
void put16(Blob& b, uint16_t v)
{
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

// Builds the 32-bit value from two 16-bit halves, low half first, so all four bytes come out least
// significant first.
void put32(Blob& b, uint32_t v)
{
    put16(b, static_cast<uint16_t>(v & 0xFFFF));
    put16(b, static_cast<uint16_t>(v >> 16));
}

struct ErrorPattern
{
    int id;
    const char* pattern;
    const char* message;
};

// Each pattern is a LIKE pattern for mensagemErro: it picks the matching row with the lowest id,
// so a more specific pattern must have a smaller id than a broader one. Entry 100 stops after
// "ORA-0184", so it matches every error text holding that prefix, such as ORA-01841. Ids stay
// below 200, where the table script already inserts the conversion-error messages; a repeated id
// would fail on the primary key.
constexpr ErrorPattern kErrorPatterns[] = {
    {10, "%ORA-00001%", "Registro duplicado: já existe um registro com estes dados."},
    {20, "%ORA-01400%", "Um campo obrigatório não foi informado."},
    {30, "%ORA-02291%", "O registro referencia um cadastro que não existe."},
    {40, "%ORA-02292%", "O registro não pode ser excluído porque possui movimentação vinculada."},
    {50, "%ORA-01476%", "Divisão por zero durante o cálculo."},
    {60, "%ORA-00054%", "O registro está em uso por outro usuário. Tente novamente em instantes."},
    {70, "%ORA-00942%", "Tabela ou visão inexistente ou sem permissão de acesso."},
    {80, "%ORA-01979%", "Senha da role inválida. Verifique as configurações de implantação."},
    {90, "%ORA-01722%", "Número inválido."},
    {100, "%ORA-0184%", "Data inválida."},
    {110, "%ORA-01861%", "Data inválida: o texto não corresponde ao formato esperado."},
    {120, "%ORA-12154%", "Não foi possível conectar ao banco de dados."},
    {130, "%ORA-01031%",
     "Você não tem permissão para executar esta operação.\n"
     "Solicite o acesso ao administrador do sistema."},
    {140, "%ORA-00904%",
     "Um objeto do banco de dados (coluna, função ou procedimento) não existe.\n"
     "Verifique se a versão do sistema corresponde à do banco de dados."},
    {150, "%ORA-03114%", "A conexão com o banco de dados foi perdida. Entre no sistema novamente."},
    {160, "%ORA-01830%", "Data ou hora incompleta: o texto termina antes do formato esperado."},
    {170, "%ORA-20001%", "A empresa atual não foi informada."},
    {180, "%ORA-20100%",
     "A contabilização online encontrou inconsistências.\n"
     "Consulte o relatório de inconsistências contábeis."},
    {190, "%ORA-20101%", "O lote da contabilização não foi informado."},
};

} // namespace

Blob demoLogo()
{
    // 48 x 24 pixels, 24 bits, bottom-up rows padded to 4 bytes: a navy field with a white
    // diagonal band, enough for a report header to show.
    constexpr int w = 48, h = 24;
    // Each BMP row is padded up to a multiple of 4 bytes: 48 * 3 = 144 is already one, so rowBytes
    // is 144 and the padding loop below adds nothing. A width of 50 would give 150, padded to 152.
    constexpr int rowBytes = (w * 3 + 3) / 4 * 4;
    Blob b;
    b.push_back('B');
    b.push_back('M');
    // The file size is the 54 header bytes plus the pixel rows: 54 + 144 * 24 = 3510. The 54
    // written two fields later is the offset where the pixels begin, and it must agree with this
    // size.
    put32(b, 54 + rowBytes * h);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, w);
    put32(b, h);
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, rowBytes * h);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The band holds the pixels where x - 2y lies in 0..9. Row y = 0 whitens x 0..9, row 5
            // whitens x 10..19, and row 23 only x 46 and 47. Since the rows run bottom-up, the
            // band climbs from the lower left.
            const bool band = (x - 2 * y) >= 0 && (x - 2 * y) < 10;
            const unsigned char blue = band ? 255 : 128, green = band ? 255 : 0,
                                red = band ? 255 : 0;
            // Pixels are stored blue, green, red, so a non-band pixel is (128, 0, 0) in that
            // order: navy, not dark red.
            b.push_back(blue);
            b.push_back(green);
            b.push_back(red);
        }
        for (int p = w * 3; p < rowBytes; ++p)
            b.push_back(0);
    }
    return b;
}

void seedDemo(Session& s)
{
    // Only company 1 gets a logo. Companies 2 and 3 leave LOGOTIPO NULL, so reports can be tried
    // both with and without one.
    s.execute("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (:c, "
              ":n, :l)",
              {{"c", 1}, {"n", "Korva Comércio e Indústria Ltda."}, {"l", demoLogo()}});
    s.execute("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:c, :n)",
              {{"c", 2}, {"n", "Irmãos Áurea Distribuição S/A"}});
    s.execute("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:c, :n)",
              {{"c", 3}, {"n", "São João Serviços Ltda."}});

    const std::pair<const char*, const char*> users[] = {{"KORVA", "Administrador Korva"},
                                                         {"DEMO", "Usuário de demonstração"},
                                                         {"INATIVO", "Usuário desligado"}};
    // INATIVO is stored with ATIVO 0, and PERMISSAO_EMPRESA requires ATIVO = 1. Its permission row
    // for company 1 therefore yields 0, while DEMO's yields 1.
    for (const auto& [login, name] : users)
        s.execute("INSERT INTO KORVA.USUARIO (USUARIO, NOME, ATIVO) VALUES (:u, :n, :a)",
                  {{"u", login}, {"n", name}, {"a", std::string(login) == "INATIVO" ? 0 : 1}});
    // KORVA may use all three companies, DEMO and INATIVO only company 1. The (user, company)
    // pairs must stay distinct because they form the table's primary key.
    const std::pair<const char*, int> permissions[] = {
        {"KORVA", 1}, {"KORVA", 2}, {"KORVA", 3}, {"DEMO", 1}, {"INATIVO", 1}};
    for (const auto& [login, company] : permissions)
        s.execute("INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:u, :c)",
                  {{"u", login}, {"c", company}});

    struct Warehouse
    {
        int code;
        const char* name;
        int company;
        int active;
    };
    // Codes are sparse on purpose. Warehouses 5 and 13 are inactive, one in company 1 and one in
    // company 2, so filters on ATIVO and on company both have rows to exclude.
    const Warehouse warehouses[] = {
        {1, "Almoxarifado Geral", 1, 1},        {4, "Almoxarifado Central", 1, 1},
        {5, "Almoxarifado Antigo", 1, 0},       {8, "Depósito de Produtos Acabados", 1, 1},
        {12, "Depósito da Filial Sul", 2, 1},   {13, "Depósito Desativado da Filial", 2, 0},
        {21, "Almoxarifado de Serviços", 3, 1},
    };
    for (const auto& w : warehouses)
        s.execute(
            "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA, ATIVO) "
            "VALUES (:c, :n, :e, :a)",
            {{"c", w.code}, {"n", w.name}, {"e", w.company}, {"a", w.active}});

    for (const auto& p : kErrorPatterns)
        s.execute("INSERT INTO KORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, PADRAO, MENSAGEM) VALUES "
                  "(:i, :p, :m)",
                  {{"i", p.id}, {"p", p.pattern}, {"m", p.message}});
}

void seedScale(Session& s, int scale)
{
    // The demo rows come first, so a scaled database still names every demo row. The synthetic
    // codes start at 1000, well above the demo's highest code, 21, so they never collide. For
    // example, scale 3 adds codes 1000 to 1002, named 1 to 3; a scale of zero or less adds none.
    seedDemo(s);
    // More warehouses for the stock generator to spread over, all of company 1 and active.
    for (int i = 0; i < scale; ++i)
        s.execute(
            "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA, ATIVO) "
            "VALUES (:c, :n, 1, 1)",
            {{"c", 1000 + i}, {"n", "Almoxarifado sintético " + std::to_string(i + 1)}});
}

} // namespace korva::server::foundation
