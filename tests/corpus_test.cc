// Every real binary form file of the corpus through ConvertFormFile, read by path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "formconv/exceptions.h"
#include "formconv/form_file.h"
#include "formconv/memory_stream.h"

namespace lintark {
namespace {

const std::filesystem::path kBinaryForms = std::filesystem::path(LINTARK_CORPUS_DIR) / "binary";

// Forms that store value kinds of later versions of the form designer: they end in
// "Ungültiger Wert der Eigenschaft" until those kinds are read.
const std::set<std::string> kLaterValueKinds = {
    "Hierosoft__autorealm-classic__About.dfm",
    "Hierosoft__autorealm-classic__MAIN.dfm",
    "JBontes__Life32__Prefs.dfm",
    "JBontes__Life32__Unit1.dfm",
    "MHS-Elektronik__CANcool__src_setup.dfm",
    "bravesoftdz__work__FINANCEIRO_uFinContaCorrenteFch.dfm",
    "bravesoftdz__work__FINANCEIRO_uFinContaCorrenteMovList.dfm",
    "bravesoftdz__work__FINANCEIRO_uFinDocumentoTipoFch.dfm",
    "bravesoftdz__work__FINANCEIRO_uFinFluxoCaixa.dfm",
    "bravesoftdz__work__FINANCEIRO_uFinLancamentoFch.dfm",
    "bravesoftdz__work__FINANCEIRO_uFinLancamentoQrp.dfm",
    "bravesoftdz__work__FINANCEIRO_uFinQuitacaoFch.dfm",
    "bravesoftdz__work__FINANCEIRO_uFinQuitacaoList.dfm",
    "bravesoftdz__work__FINANCEIRO_uSisEmpresaFch.dfm",
    "bravesoftdz__work__FINANCEIRO_uSisPessoaList.dfm",
    "bravesoftdz__work__PAF-ECF_FONTES_uQueryInventory.dfm",
    "haviless__CONTABILIDAD__CNT292.dfm",
    "haviless__CONTABILIDAD__CNT310.dfm",
    "haviless__CONTABILIDAD__CNT318.dfm",
    "kevinxhz__LedMan__src_DialogReTx.dfm",
    "loguntsov__liw__ChildWin.dfm",
    "lzxsz__MIR2__GameOfMir_DBServer_FAccount.dfm",
    "lzxsz__MIR2__GameOfMir_DBServer_FeeUtil.dfm",
    "lzxsz__MIR2__GameOfMir_LoginGate_Main.dfm",
    "lzxsz__MIR2__GameOfMir_LoginSrv_GateSet.dfm",
    "lzxsz__MIR2__GameOfMir_LoginSrv_LMain.dfm",
    "nik0380__laue__BASE.DFM",
    "olonsoft__radiostudio__MainFormU.dfm",
    "smlu__SED__src_Q_THINGS.DFM",
    "smlu__SED__src_SED_About.dfm",
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(CorpusTest, EveryBinaryFormConverts) {
  ASSERT_TRUE(std::filesystem::is_directory(kBinaryForms)) << kBinaryForms;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kBinaryForms)) {
    const std::string name = entry.path().filename().string();
    TMemoryStream input(ReadFile(entry.path()));
    TMemoryStream output;
    std::string failure;
    try {
      ConvertFormFile(input, output);
    } catch (const Exception& e) {
      failure = e.Message();
    }
    if (kLaterValueKinds.count(name) != 0) {
      EXPECT_EQ(failure, std::string(kInvalidPropertyValue)) << name;
      continue;
    }
    EXPECT_EQ(failure, "") << name;
    const std::string& text = output.Data();
    EXPECT_TRUE(text.size() >= 5 && text.compare(text.size() - 5, 5, "end\r\n") == 0) << name;
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace lintark
